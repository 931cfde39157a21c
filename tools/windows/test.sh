#!/usr/bin/env bash
# The Windows build under wine (tools/windows.sh test runs it after the
# build): the core's unit tables, the demo's walkthrough, --json against the Linux build byte for
# byte (with a Cyrillic answer, and through Cyrillic file names), a save
# replaced in place, and the installer installed silently, its program run
# and removed again. Skips, saying why, only when wine cannot run a program
# at all on this machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
exe=$PWD/build-windows/beresta-cli.exe
setup=$PWD/build-windows/beresta-cli-setup.exe
linux=${BERESTA_CLI:-$PWD/build/beresta-cli}
[ -x "$linux" ] || { echo "tools/windows/test.sh: build the Linux player first (tools/build.sh)" >&2; exit 1; }

work=$(mktemp -d /tmp/beresta-windows.XXXXXX)
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko prompts: a console program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

if ! command -v wine >/dev/null; then
  echo "Windows tests skipped: wine is not installed (tools/setup.sh wine wine64 installs it)"
  exit 0
fi
if ! out=$(timeout 300 wine cmd /c echo ready 2>&1) || [[ "$out" != *ready* ]]; then
  echo "Windows tests skipped: wine cannot run a program here: ${out:0:400}"
  exit 0
fi

failed=0
# Each check's steps end it at the first that fails (errexit does not hold
# inside a condition, so each step says so itself).
check() {  # NAME, then the command; its output is shown on failure
  local name=$1 log
  shift
  if log=$("$@" 2>&1); then
    echo "Windows: $name: ok"
  else
    echo "Windows: $name: FAILED"
    echo "$log" | tail -20
    failed=1
  fi
}

walkthrough() {
  local out
  out=$(wine "$1" test "$2" 2>&1) || { echo "$out"; return 1; }
  echo "$out"
  [[ "$out" == *" passed, 0 failed"* ]]
}

same_json() {  # the quest's path for Windows, then for Linux, then arguments
  local win=$1 lin=$2
  shift 2
  wine "$exe" "$@" --json "$win" >"$work/win.json" || return 1
  "$linux" "$@" --json "$lin" >"$work/linux.json" || return 1
  grep -q 'Ёжиков' "$work/linux.json" || return 1
  cmp "$work/win.json" "$work/linux.json"
}

replace_save() {
  local save=$work/Сохранения/игра.bsave
  mkdir -p "$work/Сохранения"
  wine "$exe" --answer "Ёж" --save "$save" --json "$work/Квесты/демо.qst" >/dev/null || return 1
  # The second save replaces the first where it stands.
  wine "$exe" --answer "Иван Ёжиков" --choose 1 --save "$save" --json "$work/Квесты/демо.qst" \
    >"$work/saved.json" || return 1
  wine "$exe" --restore "$save" --json >"$work/restored.json" || return 1
  grep -q '"story":"[^"]*Ёжиков' "$work/restored.json" || return 1
  # Nothing left beside it but the save.
  [ "$(ls -A "$work/Сохранения")" = "игра.bsave" ]
}

# A stand-in for Graphviz's dot.exe, found through PATH: it writes the
# arguments it was given as the SVG, so that a quoted path with spaces and
# Cyrillic letters can be seen to arrive whole.
map_svg() {
  mkdir -p "$work/graphviz bin"
  cat >"$work/dot.c" <<'C'
#include <stdio.h>
#include <string.h>
#include <wchar.h>
int wmain(int argc, wchar_t** argv) {
  FILE* out = NULL;
  for (int i = 1; i + 1 < argc; ++i)
    if (wcscmp(argv[i], L"-o") == 0) out = _wfopen(argv[i + 1], L"wb");
  if (!out) return 2;
  fprintf(out, "<svg>%d arguments</svg>\n", argc);
  return fclose(out) != 0;
}
C
  x86_64-w64-mingw32-gcc-posix -municode -o "$work/graphviz bin/dot.exe" "$work/dot.c" || return 1
  local svg="$work/Карты с пробелом/демо.svg"
  mkdir -p "$(dirname "$svg")"
  WINEPATH="$(winepath -w "$work/graphviz bin")" wine "$exe" map "$work/Квесты/демо.qst" --svg "$svg" ||
    return 1
  grep -q '<svg>5 arguments</svg>' "$svg" || { cat "$svg"; return 1; }
  [ "$(ls -A "$(dirname "$svg")")" = "демо.svg" ]
}

# Left out besides the files tools/windows.sh leaves out: tests that keep a
# file open while the player replaces or removes it (Windows refuses that;
# the player then says so and keeps the old file) and the explorer's, which
# expect POSIX paths, links and reasons, and one that reads a JSON text it
# builds around a path with backslashes. Left out while open: an input
# prompt reached from a choice gets a line break of its own in front under
# wine (TerminalPlayTest.TheEndOfTheInputAtAnInputPromptQuits).
unit() {
  wine "$PWD/build-windows/beresta_tests.exe" --gtest_brief=1 \
    --gtest_filter='-Transcript.WritesWholeOrSaysWhy:Transcript.TheCliWritesTheGameItPlayed:Transcript.ARestoredGameKeepsNoMarksOfTheOneBefore:ExploreTest.*:CliRunTest.ErrorsAreRecordedAndTheNextActionStillRuns:TerminalPlayTest.TheEndOfTheInputAtAnInputPromptQuits'
}

installed() {
  local dir
  wine "$setup" /S || return 1
  dir=$(winepath -u "$(wine cmd /c echo '%LOCALAPPDATA%' | tr -d '\r')")/Programs/Beresta
  [ -f "$dir/beresta-cli.exe" ] && [ -f "$dir/uninstall.exe" ] && [ -f "$dir/examples/demo.qst" ] ||
    { echo "not installed in $dir"; return 1; }
  walkthrough "$dir/beresta-cli.exe" "$dir/examples/demo.walk" || return 1
  wine reg query 'HKCU\Software\Classes\.qst' | grep -q Beresta.Quest || return 1
  wine reg query 'HKCU\Software\Classes\Beresta.Quest\shell\open\command' |
    grep -q 'beresta-cli.exe' || return 1
  # _?= keeps the uninstaller in place, so that it runs to its end before
  # wine returns.
  wine "$dir/uninstall.exe" /S "_?=$(winepath -w "$dir")" || return 1
  [ ! -e "$dir/beresta-cli.exe" ] && [ ! -e "$dir/examples" ] || { echo "left in $dir"; return 1; }
  ! wine reg query 'HKCU\Software\Classes\.qst' >/dev/null 2>&1
}

mkdir -p "$work/Квесты"
cp examples/demo.qst "$work/Квесты/демо.qst"
check "the unit tables" unit
check "the demo's walkthrough" walkthrough "$exe" examples/demo.walk
check "--json with a Cyrillic answer is the Linux build's" \
  same_json examples/demo.qst examples/demo.qst --answer "Иван Ёжиков" --choose 1
check "a quest by a Cyrillic path" \
  same_json "$work/Квесты/демо.qst" examples/demo.qst --answer "Иван Ёжиков" --choose 1
check "a save is replaced in place" replace_save
check "map --svg finds dot through PATH" map_svg
check "the installer installs, registers .qst and uninstalls" installed
exit "$failed"
