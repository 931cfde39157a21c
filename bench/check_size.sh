#!/usr/bin/env bash
# Times `beresta-cli check` and `map` on quests of 2,000, 4,000 and 8,000
# locations (seven lines each, two links): the time should double with the size.
set -euo pipefail
cli=${1:-build/beresta-cli}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for n in 2000 4000 8000; do
  awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) printf ":room%d\r\npln Room %d.\r\nx%d=x%d+1\r\nif x%d>1 then pln again\r\nbtn room%d, Next\r\nbtn room%d, Jump\r\nend\r\n", i, i, i, i, i, (i + 1) % n, (i * 7) % n }' >"$dir/q$n.qst"
  for tool in check map; do
    start=$(date +%s.%N)
    "$cli" "$tool" "$dir/q$n.qst" >/dev/null || true
    echo "$tool, $n locations: $(echo "$(date +%s.%N) - $start" | bc) s"
  done
done
