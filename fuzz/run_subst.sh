#!/usr/bin/env bash
# Builds the substitution and conditions fuzz target (fuzz/build.sh) and runs it.
# Usage: fuzz/run_subst.sh [seconds] [libFuzzer options...]   (default 180 s)
set -euo pipefail

seconds="${1:-180}"
shift || true
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BERESTA_FUZZ_DIR:-/tmp/beresta-subst-fuzz}"
mkdir -p "$out/corpus"
target="$(bash "$root/fuzz/build.sh" subst_fuzz)"

# Seeds from the language: value, condition, text, value-mode text, cut at
# bytes 0x01.
seeds=(
  $'#%s$\x01a=7\x01Hello, #a$ coins\x01a*2'
  $'#x#i$$\x01b >= 100 and not lamp\x01"#2*3$ #a$"\x01hello world'
  $'#%v$#%v$\x01not lamp and a = 7 or\x01#x#i$$\x01"#a$ and #i$"'
  $'Room #5\x01key <> 0\x01Room #5 ##a$$\x013+2'
  $'\n#%v$#%v$\x01a = #%v$\x01#%twice$\x01#%self$'
  $'(a=7)\x01a => 7 or (a=7) and not key\x01#2*#a$$ price 5$\x01"-a" "(2+3)"'
)
# One seed near the length limit, so that long texts are tried from the start.
long=""
while [ ${#long} -lt 1900 ]; do long+='"#a$ #x#i$$ #%v$#%v$" #2*#a$$ '; done
seeds+=("$long"$'\x01a = #%v$\x01'"$long"$'\x01hello world')
for seed in "${seeds[@]}"; do
  printf '%s' "$seed" >"$out/corpus/$(printf '%s' "$seed" | md5sum | cut -c1-16)"
done

cd "$out"
# A value that brings back two copies of its own group doubles a level's text
# up to the 16 MB bound, which every later group of that level searches
# again: such inputs take seconds under the fuzzer's instrumentation of every
# search, a hang takes for ever.
exec "$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
  -max_len=4096 -len_control=0 "$@" corpus
