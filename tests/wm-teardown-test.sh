#!/bin/sh
# run-under-wm.sh must end, and leave no X server or window manager behind, even when its window
# manager cannot end by itself (here stopped, as one stuck in its own signal handler would be):
#   wm-teardown-test.sh openbox|icewm|fluxbox
# Exit status 77 (skipped) where run-under-wm.sh cannot start that window manager.
wm=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
# Process $1, started at $2, still there: alive (not ended and waiting to be reaped) and the same
# process, not a later one given its id once the run's own had ended. The start time is the 22nd
# field of /proc/PID/stat (the 20th after the command, which ends at the last ")").
ours() {
  stat=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
  case $stat in ''|Z*|X*) return 1 ;; esac
  [ "$(echo "$stat" | cut -d' ' -f20)" = "$2" ]
}
# On every way out of this test, a pass or a failure: whatever of the run is still there goes (the
# window manager stopped here is killed, which a stopped process still obeys).
cleanup() {
  trap - EXIT INT TERM HUP
  while read -r pid start; do
    ours "$pid" "$start" && kill -KILL "$pid" 2>/dev/null
  done <"$out" 2>/dev/null
  rm -f "$out"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
# The program run under the window manager notes the X server's and the window manager's process
# ids (its siblings, children of run-under-wm.sh) with their start times, stops the window manager
# and passes.
timeout -s KILL 90 sh "$here/run-under-wm.sh" "$wm" sh -c '
  for pid in $(pgrep -P $PPID -x Xvfb) $(pgrep -P $PPID -x "$2"); do
    echo "$pid $(sed "s/.*) //" "/proc/$pid/stat" | cut -d" " -f20)"
  done >"$1"
  kill -STOP $(pgrep -P $PPID -x "$2")' probe "$out" "$wm"
rc=$?
[ $rc -eq 77 ] && exit 77
if [ $rc -ne 0 ]; then
  echo "run-under-wm.sh ended with status $rc (137: still running after 90 s)"
  exit 1
fi
if [ "$(wc -l <"$out")" -ne 2 ]; then
  echo "the X server and $wm were not both found:"
  cat "$out"
  exit 1
fi
left=0
while read -r pid start; do
  if ours "$pid" "$start"; then
    echo "left behind: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    left=1
  fi
done <"$out"
exit $left
