#!/bin/sh
# run-under-wm.sh must end, and leave no X server or window manager behind, even when its window
# manager cannot end by itself (here stopped, as one stuck in its own signal handler would be):
#   wm-teardown-test.sh openbox|icewm|fluxbox
# Exit status 77 (skipped) where run-under-wm.sh cannot start that window manager.
wm=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The program run under the window manager notes the X server's and the window manager's process
# ids (its siblings, children of run-under-wm.sh), stops the window manager and passes.
timeout -s KILL 30 sh "$here/run-under-wm.sh" "$wm" sh -c '
  pgrep -P $PPID -x Xvfb >"$1"
  pgrep -P $PPID -x "$2" >>"$1"
  kill -STOP $(pgrep -P $PPID -x "$2")' probe "$out" "$wm"
rc=$?
[ $rc -eq 77 ] && exit 77
if [ $rc -ne 0 ]; then
  echo "run-under-wm.sh ended with status $rc (137: still running after 30 s)"
  exit 1
fi
if [ "$(wc -l <"$out")" -ne 2 ]; then
  echo "the X server and $wm were not both found:"
  cat "$out"
  exit 1
fi
left=0
for pid in $(cat "$out"); do
  if [ -e "/proc/$pid" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$pid/stat" 2>/dev/null; then
    echo "left behind: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
    kill -KILL "$pid" 2>/dev/null
    left=1
  fi
done
exit $left
