#!/bin/sh
# run-under-wm.sh killed outright (SIGKILL from `timeout -s KILL`, as a test runner's time limit
# kills, so that it cannot clean up) leaves no process of its own behind: no X server, no window
# manager, no program:
#   wm-kill-test.sh openbox|icewm|fluxbox
# Every process of the run carries a mark in its environment, by which what is left is found.
# Exit status 77 (skipped) where run-under-wm.sh cannot start that window manager.
wm=$1
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
mark=$dir
# Processes still carrying the mark (pid and command line, one a line).
marked() {
  for f in $(grep -lzx "DRAVIK_KILL_TEST=$mark" /proc/[0-9]*/environ 2>/dev/null); do
    p=${f#/proc/}
    p=${p%/environ}
    [ "$p" = "$$" ] && continue
    [ -r "/proc/$p/cmdline" ] && echo "$p $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)"
  done
}
# Whatever is left, and the folder, go on every way out of this test.
cleanup() {
  trap - EXIT INT TERM HUP
  for p in $(marked | cut -d' ' -f1); do kill -KILL "$p" 2>/dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The run's program notes that the X server and the window manager are up, then waits. The time
# limit below is only a backstop: the test makes timeout act on it as soon as the program runs.
DRAVIK_KILL_TEST=$mark timeout -s KILL 120 sh "$here/run-under-wm.sh" "$wm" \
  sh -c 'touch "$1"; exec sleep 30' probe "$dir/running" >"$dir/out" 2>&1 &
timer=$!
end=$(($(date +%s) + 90))
while [ ! -e "$dir/running" ] && kill -0 $timer 2>/dev/null && [ "$(date +%s)" -lt $end ]; do
  sleep 0.1
done
if [ ! -e "$dir/running" ]; then
  if ! kill -0 $timer 2>/dev/null; then
    wait $timer
    rc=$?
    [ $rc -eq 77 ] && { cat "$dir/out"; exit 77; }
    echo "run-under-wm.sh ended with status $rc before its program ran:"
    cat "$dir/out"
  else
    echo "the program under $wm did not run within 90 s:"
    cat "$dir/out"
  fi
  exit 1
fi
before=$(marked)
for name in Xvfb "$wm" sleep; do
  if ! echo "$before" | grep -q "^[0-9]* [^ ]*$name "; then
    echo "$name was not running under run-under-wm.sh:"
    echo "$before"
    exit 1
  fi
done
# SIGALRM is timeout's own signal for its time limit: it kills the script with SIGKILL now.
kill -ALRM $timer
wait $timer
rc=$?
if [ $rc -ne 137 ]; then
  echo "run-under-wm.sh was not killed by timeout (status $rc)"
  exit 1
fi
# What the script started goes within a few seconds (the X server is given time to end).
end=$(($(date +%s) + 20))
while [ -n "$(marked)" ] && [ "$(date +%s)" -lt $end ]; do
  sleep 0.2
done
left=$(marked)
if [ -n "$left" ]; then
  echo "left behind 20 s after run-under-wm.sh was killed:"
  echo "$left"
  exit 1
fi
exit 0
