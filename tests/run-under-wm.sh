#!/bin/sh
# Runs a test program (with its arguments) on a private X server with a window manager, so that
# its windows get real frames as on a user's desktop:
#   run-under-wm.sh [openbox|icewm|fluxbox|none] PROGRAM ARGS...
# (openbox when no window manager is named; none: the X server alone). Exit status 77 (the test is skipped) when Xvfb or
# that window manager is not installed, or the window manager ends at once.
#
# Nothing it started outlives it, however it ends: at its end, on INT, TERM or HUP it ends them
# itself; killed outright (SIGKILL, from `timeout -s KILL` or a test runner's time limit) it
# cannot, and a sentinel started first, in a session of its own, ends them once it sees this
# script gone.
wm=openbox
case "$1" in
  openbox|icewm|fluxbox|none) wm=$1; shift ;;
esac
if ! command -v Xvfb >/dev/null 2>&1 || { [ $wm != none ] && ! command -v "$wm" >/dev/null 2>&1; }; then
  echo "Xvfb or $wm is not installed (tools/install-deps.sh installs them)"
  exit 77
fi
# How long the X server and the window manager may take to start, in seconds: generous, for a
# machine busy with other work.
startLimit=60
tmp=$(mktemp -d)
xvfb= wmpid= prog= sentinel=
# Every process started from here on carries this mark in its environment, by which whatever is
# left at the end is found.
DRAVIK_WM_RUN=$tmp
export DRAVIK_WM_RUN
# The ending, shared by this script and its sentinel (which runs it with the ids this script
# noted in $tmp/pids). The program goes, then the X server: a window manager then loses its
# display and ends. One that does not within a few seconds is killed, since a window manager told
# to end by a signal can hang for ever in its own handler (fluxbox waits there on Xlib's lock
# while its main loop is inside an Xlib call). Last, anything still carrying the mark (what the
# program or the window manager started) is killed.
teardown='
# True while the process is alive (a child that ended but was not waited for yet is not).
alive() {
  [ -n "$1" ] || return 1
  line=
  read -r line 2>/dev/null <"/proc/$1/stat" || return 1
  case ${line##*) } in Z*|X*) return 1 ;; esac
}
# The start time of process $1: the 22nd field of /proc/PID/stat (the 20th after the command).
started() {
  line=
  read -r line 2>/dev/null <"/proc/$1/stat" || return 1
  set -- ${line##*) }
  shift 19
  echo "$1"
}
# Waits up to $2 seconds for process $1 to end; false if it is still there.
ended_within() {
  end=$(($(date +%s) + $2))
  while alive "$1"; do
    [ "$(date +%s)" -ge $end ] && return 1
    sleep 0.1
  done
}
# Sends signal $1 to process group $2 (the X server and the window manager each run in a
# session and process group of their own, with everything they started), or to process $2.
signal() {
  [ -n "$2" ] || return 0
  kill -"$1" "-$2" 2>/dev/null || kill -"$1" "$2" 2>/dev/null
}
stop_all() {
  [ -n "$prog" ] && kill -TERM "$prog" 2>/dev/null
  [ "$wm" = none ] && signal KILL "$wmpid"
  signal TERM "$xvfb"
  ended_within "$wmpid" 3 || :
  signal KILL "$wmpid"
  ended_within "$xvfb" 3 || :
  signal KILL "$xvfb"
  [ -n "$prog" ] && ! ended_within "$prog" 3 && kill -KILL "$prog" 2>/dev/null
  for left in $(grep -lzx "DRAVIK_WM_RUN=$tmp" /proc/[0-9]*/environ 2>/dev/null); do
    left=${left#/proc/}
    left=${left%/environ}
    [ "$left" != "$$" ] && kill -KILL "$left" 2>/dev/null
  done
  return 0
}
'
eval "$teardown"
cleanup() {
  trap - EXIT INT TERM HUP
  # This script ends them itself: the sentinel is not needed any more.
  signal KILL "$sentinel"
  stop_all
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap 'cleanup; exit 1' INT TERM HUP
trap cleanup EXIT

# The sentinel: in a session of its own, so that a kill of this script's process group does not
# reach it, it waits for this script to be gone (ended, or ended and not reaped yet; the start
# time tells it from a later process given its id) and then ends what is left as cleanup does.
# It does not carry the mark.
: >"$tmp/pids"
env -u DRAVIK_WM_RUN setsid sh -c '
  me=$1 mine=$2 tmp=$3
  eval "$4"
  while alive "$me" && [ "$(started "$me")" = "$mine" ]; do sleep 0.5; done
  xvfb= wmpid= prog= wm=
  . "$tmp/pids"
  stop_all
  rm -rf "$tmp"
' sentinel $$ "$(started $$)" "$tmp" "$teardown" </dev/null >/dev/null 2>&1 &
sentinel=$!
# Notes a process id (or the window manager's name) for the sentinel: name=value.
note() {
  echo "$1=$2" >>"$tmp/pids"
}

# Waits up to $startLimit seconds for the test $2 while process $1 lives: 0 once it holds, 1
# when the process ended, 2 when the time ran out.
wait_for() {
  end=$(($(date +%s) + startLimit))
  while ! $2; do
    alive "$1" || { $2 && return 0; return 1; }
    [ "$(date +%s)" -ge $end ] && return 2
    sleep 0.05
  done
  return 0
}

# Xvfb picks a free display and writes its number once it is ready. It never resets: by default
# an X server resets when its last client leaves, and the window manager, connecting while one of
# the readiness checks below leaves, would find no server and end at once.
setsid Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" </dev/null &
xvfb=$!
note xvfb $xvfb
xvfb_ready() { [ -s "$tmp/display" ]; }
wait_for $xvfb xvfb_ready
case $? in
  1) echo "Xvfb ended at start:"; cat "$tmp/xvfb.log"; exit 1 ;;
  2) echo "Xvfb did not write its display number within $startLimit s:"; cat "$tmp/xvfb.log"; exit 1 ;;
esac
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
# Each window manager with a home of its own (its default settings) and no session manager.
note wm $wm
case $wm in
  openbox) HOME=$tmp setsid openbox --sm-disable --startup "touch $tmp/ready" >"$tmp/wm.log" 2>&1 </dev/null & ;;
  icewm) HOME=$tmp setsid icewm >"$tmp/wm.log" 2>&1 </dev/null & ;;
  fluxbox) HOME=$tmp setsid fluxbox >"$tmp/wm.log" 2>&1 </dev/null & ;;
  none) touch "$tmp/ready"; setsid sleep 3600 </dev/null >/dev/null 2>&1 & ;;
esac
wmpid=$!
note wmpid $wmpid
# The windows are made once the window manager manages the screen: openbox says so through its
# start-up command; the others once they announce themselves on the root window
# (_NET_SUPPORTING_WM_CHECK) and, for icewm, its taskbar has taken its part of the screen.
ready() {
  [ -e "$tmp/ready" ] && return 0
  [ $wm = openbox ] && return 1
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || return 1
  [ $wm != icewm ] || xprop -root _NET_WORKAREA 2>/dev/null | grep -q "="
}
wait_for $wmpid ready
case $? in
  1)
    # A window manager that cannot run here (not only one that is not installed) skips.
    echo "$wm ended at start:"
    cat "$tmp/wm.log"
    exit 77 ;;
  2)
    echo "$wm did not manage the screen within $startLimit s:"
    cat "$tmp/wm.log"
    exit 1 ;;
esac
# The program runs as a child of this script (its standard input kept), so that its id is known
# to end it with the rest.
if [ -e /proc/$$/fd/0 ]; then exec 8<&0; else exec 8</dev/null; fi
DRAVIK_TEST_PLATFORM=xcb DRAVIK_TEST_WM=$wm DRAVIK_TEST_WM_PID=$wmpid "$@" <&8 8<&- &
prog=$!
note prog $prog
exec 8<&-
wait $prog
rc=$?
prog=
cleanup
exit $rc
