#!/usr/bin/env bash
# Builds the whole-quest fuzz target (fuzz/build.sh) and runs it.
# Usage: fuzz/run_quest.sh [seconds] [libFuzzer options...]   (default 180 s)
set -euo pipefail

seconds="${1:-180}"
shift || true
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BERESTA_FUZZ_DIR:-/tmp/beresta-quest-fuzz}"
mkdir -p "$out/corpus"
target="$(bash "$root/fuzz/build.sh" quest_fuzz)"

# The example quests and the test quests are the seeds.
cp "$root"/examples/*.qst "$root"/tests/quests/*.qst "$out/corpus/" 2>/dev/null || true

cd "$out"
exec "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -max_len=8192 -len_control=0 -dict="$root/fuzz/quest.dict" "$@" corpus
