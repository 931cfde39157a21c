#!/usr/bin/env bash
# Builds the re-entrancy fuzz target (fuzz/build.sh) and runs it.
# Usage: fuzz/run_reentry.sh [seconds] [libFuzzer options...]   (default 180 s)
set -euo pipefail

seconds="${1:-180}"
shift || true
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BERESTA_FUZZ_DIR:-/tmp/beresta-reentry-fuzz}"
mkdir -p "$out/corpus"
target="$(bash "$root/fuzz/build.sh" reentry_fuzz)"

# Seeds: two test quests and a schedule of clicks and loads (bytes from 192
# up act), cut at bytes 0x01.
quests=("$root"/tests/quests/*.qst)
for ((i = 0; i < ${#quests[@]}; ++i)); do
  a="${quests[$i]}"
  b="${quests[$(((i + 1) % ${#quests[@]}))]}"
  seed="$out/corpus/seed-$i"
  { cat "$a"; printf '\001'; cat "$b"; printf '\001\000\300\000\000\340\000\341\377'; } >"$seed"
done

cd "$out"
exec "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -max_len=8192 -len_control=0 -dict="$root/fuzz/quest.dict" "$@" corpus
