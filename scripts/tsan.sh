#!/usr/bin/env bash
# Builds the test programs whose code runs on more than one thread (the UI dispatcher, the NFC
# worker, the device facade, the database's two-half read) with ThreadSanitizer and runs them. Other test programs may be named
# as arguments (e.g. tk_viewmodel_tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tsan"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DTK_WERROR=ON -DTK_TSAN=ON -DTK_BUILD_TESTS=ON
cmake --build "$build" -j "$(nproc)" --target tk_foundation_tests tk_device_tests tk_model_tests "$@"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp"
# Test programs that were not built show as *_NOT_BUILT (or, run as one test, under their own
# name, as the screens program does); only the built ones run.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300 \
  -E '_NOT_BUILT$|^tk_app_tests$|^tk_screens$'
