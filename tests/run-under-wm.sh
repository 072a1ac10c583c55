#!/bin/sh
# Runs a test program (with its arguments) on a private X server with a window manager, Xvfb
# and openbox, so that its windows get real frames as on a user's desktop. Exit status 77
# (the test is skipped) when either program is missing.
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v openbox >/dev/null 2>&1; then
  echo "Xvfb or openbox is not installed (tools/install-deps.sh installs them)"
  exit 77
fi
tmp=$(mktemp -d)
# Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
i=0
while [ ! -s "$tmp/display" ] && [ $i -lt 200 ] && kill -0 $xvfb 2>/dev/null; do
  sleep 0.05
  i=$((i + 1))
done
if [ ! -s "$tmp/display" ]; then
  echo "Xvfb did not start:"
  cat "$tmp/xvfb.log"
  kill $xvfb 2>/dev/null
  rm -rf "$tmp"
  exit 1
fi
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
# The windows are made once openbox manages the screen (it runs the start-up command then).
HOME=$tmp openbox --sm-disable --startup "touch $tmp/ready" >"$tmp/openbox.log" 2>&1 &
wm=$!
i=0
while [ ! -e "$tmp/ready" ] && [ $i -lt 200 ] && kill -0 $wm 2>/dev/null; do
  sleep 0.05
  i=$((i + 1))
done
if [ ! -e "$tmp/ready" ]; then
  echo "openbox did not start:"
  cat "$tmp/openbox.log"
  kill $wm $xvfb 2>/dev/null
  rm -rf "$tmp"
  exit 1
fi
DRAVIK_TEST_PLATFORM=xcb "$@"
rc=$?
kill $wm $xvfb 2>/dev/null
wait $wm $xvfb 2>/dev/null
rm -rf "$tmp"
exit $rc
