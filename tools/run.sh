#!/bin/sh
# Installs what is missing, builds Dravik and its headless run tool into build/release/bin and
# starts Dravik; with --tool, starts the headless run tool instead, with the arguments that
# follow (sh tools/run.sh --tool --help lists them).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_TESTS=OFF -DDRAVIK_BENCH=OFF >/dev/null
cmake --build build/release
if [ "${1:-}" = "--tool" ]; then
  shift
  exec build/release/bin/dravik-run "$@"
fi
exec build/release/bin/dravik
