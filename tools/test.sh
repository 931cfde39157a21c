#!/usr/bin/env bash
# Sets up, builds and runs every test: the player in build/, the test build
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, where
# any sanitizer report fails the run, and the web player in build-web/ with
# its node and browser tests (headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --web locales
# A locale whose decimal mark is a comma, so that the number tests run in one.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || echo "Could not make ru_RU.UTF-8; the locale test will be skipped."
fi
bash tools/build.sh build
bash tools/build.sh build-asan -DBERESTA_SANITIZE=ON -DBERESTA_WERROR=ON -DCMAKE_BUILD_TYPE=Debug
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
bash tools/web.sh test
