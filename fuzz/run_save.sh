#!/usr/bin/env bash
# Builds the save fuzz target (fuzz/build.sh) and runs it, seeded with real
# saves that beresta-cli makes of the test quests.
# Usage: fuzz/run_save.sh [seconds] [libFuzzer options...]   (default 180 s)
set -euo pipefail

seconds="${1:-180}"
shift || true
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BERESTA_FUZZ_DIR:-/tmp/beresta-save-fuzz}"
mkdir -p "$out/corpus"
target="$(bash "$root/fuzz/build.sh" save_fuzz)"
cli="$(dirname "$(bash "$root/fuzz/build.sh" beresta-cli)")/../beresta-cli"

# A save of each test quest after its load, and after a click where it has one.
for quest in "$root"/tests/quests/*.qst; do
  name="$(basename "$quest" .qst)"
  "$cli" --json --save "$out/corpus/$name.save" "$quest" >/dev/null 2>&1 || true
  "$cli" --json --choose 1 --save "$out/corpus/$name-1.save" "$quest" >/dev/null 2>&1 || true
done

cd "$out"
exec "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -max_len=65536 "$@" corpus
