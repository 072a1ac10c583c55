#!/bin/sh
# Installs what is missing, builds Dravik and its headless run tool
# (build/release/bin/bench_run_harness, see README.md) and starts Dravik.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVIK_TESTS=OFF -DDRAVIK_BENCH=OFF
cmake --build build/release
exec build/release/bin/dravik
