#!/usr/bin/env bash
# Times `beresta-cli explore` of a quest with a `pause 30000` on every path
# (300 million steps of the pause loop, some seconds each when waited for):
# on the author tools' virtual clock the games take no longer than without it.
set -euo pipefail
cli=${1:-build/beresta-cli}
runs=${2:-200}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '%s\r\n' ':start' 'pln Gate.' 'btn wait, Wait' 'btn go, Go' 'end' \
  ':wait' 'pause 30000' 'pln Waited.' 'btn start, Back' 'end' \
  ':go' 'pause 30000' 'pln Gone.' 'btn start, Back' 'end' >"$dir/pause.qst"
time "$cli" explore "$dir/pause.qst" --runs "$runs" --steps 20 >/dev/null
