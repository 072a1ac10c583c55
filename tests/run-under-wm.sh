#!/bin/sh
# Runs a test program (with its arguments) on a private X server with a window manager, so that
# its windows get real frames as on a user's desktop:
#   run-under-wm.sh [openbox|icewm|fluxbox|none] PROGRAM ARGS...
# (openbox when no window manager is named; none: the X server alone). Exit status 77 (the test is skipped) when Xvfb or
# that window manager is not installed.
wm=openbox
case "$1" in
  openbox|icewm|fluxbox|none) wm=$1; shift ;;
esac
if ! command -v Xvfb >/dev/null 2>&1 || { [ $wm != none ] && ! command -v "$wm" >/dev/null 2>&1; }; then
  echo "Xvfb or $wm is not installed (tools/install-deps.sh installs them)"
  exit 77
fi
tmp=$(mktemp -d)
xvfb= wmpid=
# True while the process is alive (a child that ended but was not waited for yet is not).
alive() {
  [ -n "$1" ] && [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null
}
# Waits up to $2 tenths of a second for process $1 to end; false if it is still there.
ended_within() {
  n=0
  while alive "$1"; do
    [ $n -ge "$2" ] && return 1
    sleep 0.1
    n=$((n + 1))
  done
  return 0
}
# Ends the X server and the window manager, each with everything it started (each runs in a
# session and process group of its own). The X server goes first: a window manager then loses
# its display and ends. One that does not within a few seconds is killed, since a window manager
# told to end by a signal can hang for ever in its own handler (fluxbox waits there on Xlib's
# lock while its main loop is inside an Xlib call).
signal() {
  [ -n "$2" ] || return 0
  kill -"$1" "-$2" 2>/dev/null || kill -"$1" "$2" 2>/dev/null
}
cleanup() {
  trap - EXIT INT TERM HUP
  [ "$wm" = none ] && signal KILL "$wmpid"
  signal TERM "$xvfb"
  ended_within "$wmpid" 30 || :
  signal KILL "$wmpid"
  ended_within "$xvfb" 30 || :
  signal KILL "$xvfb"
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap 'cleanup; exit 1' INT TERM HUP
trap cleanup EXIT
# Xvfb picks a free display and writes its number once it is ready.
setsid Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$tmp/display" ] && [ $i -lt 200 ] && kill -0 $xvfb 2>/dev/null; do
  sleep 0.05
  i=$((i + 1))
done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb did not start:"
  cat "$tmp/xvfb.log"
  exit 1
fi
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
# Each window manager with a home of its own (its default settings) and no session manager.
case $wm in
  openbox) HOME=$tmp setsid openbox --sm-disable --startup "touch $tmp/ready" >"$tmp/wm.log" 2>&1 & ;;
  icewm) HOME=$tmp setsid icewm >"$tmp/wm.log" 2>&1 & ;;
  fluxbox) HOME=$tmp setsid fluxbox >"$tmp/wm.log" 2>&1 & ;;
  none) touch "$tmp/ready"; setsid sleep 3600 & ;;
esac
wmpid=$!
# The windows are made once the window manager manages the screen: openbox says so through its
# start-up command; the others once they announce themselves on the root window
# (_NET_SUPPORTING_WM_CHECK) and, for icewm, its taskbar has taken its part of the screen.
ready() {
  [ -e "$tmp/ready" ] && return 0
  [ $wm = openbox ] && return 1
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || return 1
  [ $wm != icewm ] || xprop -root _NET_WORKAREA 2>/dev/null | grep -q "="
}
i=0
while ! ready && [ $i -lt 200 ] && kill -0 $wmpid 2>/dev/null; do
  sleep 0.05
  i=$((i + 1))
done
if ! ready; then
  echo "$wm did not start:"
  cat "$tmp/wm.log"
  # A window manager that cannot run here (not only one that is not installed) skips.
  exit 77
fi
DRAVIK_TEST_PLATFORM=xcb DRAVIK_TEST_WM=$wm "$@"
rc=$?
cleanup
exit $rc
