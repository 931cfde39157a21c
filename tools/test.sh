#!/usr/bin/env bash
# Sets up, builds and runs every test: the player in build/, and the test build
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, where
# any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh build
bash tools/build.sh build-asan -DBERESTA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
