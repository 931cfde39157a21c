#!/usr/bin/env bash
# Builds the arithmetic fuzz target (fuzz/build.sh) and runs it.
# Usage: fuzz/run_arith.sh [seconds] [libFuzzer options...]   (default 180 s)
set -euo pipefail

seconds="${1:-180}"
shift || true
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BERESTA_FUZZ_DIR:-/tmp/beresta-arith-fuzz}"
mkdir -p "$out/corpus"
target="$(bash "$root/fuzz/build.sh" arith_fuzz)"

# A few seeds so the run starts from texts of the script language.
for seed in "2+3*4" "(0-8)^(1/3)" "2*(3+(4-1))" "sin(cos(0))" "13!" "1000.1+0" \
  "2^-1" "=-5" "[2+3]*2" "2pi" "1.5:3" "2**3" "ctg(0)" "(1/0)+2" "10^4000"; do
  printf '%s' "$seed" >"$out/corpus/$(printf '%s' "$seed" | md5sum | cut -c1-16)"
done

cd "$out"
exec "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=4096 "$@" corpus
