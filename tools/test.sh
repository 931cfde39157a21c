#!/usr/bin/env bash
# Sets up, builds and runs every test: in the player's build in build/, and in
# the test build with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, where any sanitizer report fails the run; the web player in
# build-web/ with its node and browser tests (headless Chromium); the editor
# support's grammar and highlighting tests (tools/editors.sh); the Debian
# package in build-package/ and an install of it; the command-line player
# cross-built for Windows in build-windows/, run under wine; then a short run
# of every fuzz target (BERESTA_FUZZ_SECONDS each, 60 by default, side by
# side) in build-fuzz/. The sources must be as clang-format leaves them, and
# the window's suites pass three times in a row.
set -euo pipefail
cd "$(dirname "$0")/.."
# The accessibility test reads the window over AT-SPI under Xvfb.
bash tools/setup.sh --web locales clang libclang-rt-14-dev clang-format-14 \
  python3-pyatspi python3-gi at-spi2-core dbus-daemon xvfb xauth
# The sources as clang-format 14 leaves them (another version formats some
# lines otherwise).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else
  mapfile -t sources < <(find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \))
fi
if ! clang-format-14 --dry-run --Werror "${sources[@]}"; then
  echo "Some sources are not formatted: run clang-format-14 -i on the files above."
  exit 1
fi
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
# The player's own build too: stack depth and timing differ from the test
# build's.
ctest --test-dir build --output-on-failure -j"$(nproc)" -LE window
# The window's suites three times in a row: a test that depends on the
# machine's speed or load shows itself here.
ctest --test-dir build --output-on-failure -j"$(nproc)" -L window --repeat until-fail:3
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
bash tools/web.sh test
bash tools/editors.sh
# The Debian package and what it installs.
bash tools/check_install.sh
# The command-line player cross-built for Windows, run under wine.
bash tools/windows.sh test

# Each fuzz target's corpus is kept in build-fuzz/ from run to run; a crash,
# a hang or a sanitizer report fails the run, and its input is left there.
fuzz_seconds="${BERESTA_FUZZ_SECONDS:-60}"
export BERESTA_FUZZ_BUILD="$PWD/build-fuzz"
targets=(arith subst quest reentry save lsp)
for name in "${targets[@]}"; do bash fuzz/build.sh "${name}_fuzz" >/dev/null; done
pids=()
for name in "${targets[@]}"; do
  BERESTA_FUZZ_DIR="$BERESTA_FUZZ_BUILD/$name" bash "fuzz/run_$name.sh" "$fuzz_seconds" \
    >"$BERESTA_FUZZ_BUILD/$name.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  log="$BERESTA_FUZZ_BUILD/${targets[$i]}.log"
  if wait "${pids[$i]}"; then
    echo "Fuzz ${targets[$i]}: $(grep -o 'Done [0-9]* runs' "$log" || echo done), no fault found"
  else
    echo "Fuzz ${targets[$i]} found a fault; its log, $log, ends:"
    tail -40 "$log"
    failed=1
  fi
done
exit "$failed"
