#!/bin/sh
# Installs what is missing, builds Dravik with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test (windows on Qt's offscreen platform).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDRAVIK_SANITIZE=ON -DDRAVIK_BENCH=ON
cmake --build build/test
export QT_QPA_PLATFORM=offscreen
# The leak checker of Debian's g++ reads the dynamic TLS blocks of libraries loaded at run time
# (Qt's print and image plugins) from a table it can misread, and then crashes at exit in a
# test that passed: it is told not to track them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$(pwd)/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The legacy data-file reader takes any file a user picks: fuzz it for a minute first.
if ! FUZZ_SECONDS=${FUZZ_SECONDS:-60} sh fuzz/run.sh "$(pwd)/build/fuzz" >build/fuzz.log 2>&1; then
  tail -n 60 build/fuzz.log
  echo "fuzzing the legacy file reader failed (build/fuzz.log)"
  exit 1
fi
tail -n 3 build/fuzz.log
cd build/test
ctest --output-on-failure -j"$(nproc)"
