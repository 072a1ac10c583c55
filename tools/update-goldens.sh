#!/bin/sh
# Writes the engine's golden runs (tests/engine/golden) anew from the current build:
#   tools/update-goldens.sh [build folder, default build/dev]
# A changed golden is a deliberate change: review the diff and say why in the commit.
set -e
build=${1:-build/dev}
cmake --build "$build" --target test_engine
cd "$build/tests"
DRAVIK_UPDATE_GOLDENS=1 QT_QPA_PLATFORM=offscreen ./test_engine \
  --gtest_filter='Runs/GoldenRun.*:GoldenClimateRun.*:LegacyRun.*'
