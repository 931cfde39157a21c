#!/usr/bin/env bash
# Writes the benchmark quests (Windows-1251 is plain ASCII here, CR LF breaks)
# into the folder given: bench/make_quests.sh DIR [PASSES]
set -euo pipefail
dir=$1
passes=${2:-1000000}
mkdir -p "$dir"

# Counting by goto, the loop every interpreter is compared on.
printf ':loop\r\ni=i+1\r\nif i=%d then goto done else goto loop\r\n:done\r\nend\r\n' \
  "$passes" >"$dir/goto_loop.qst"

# Five groups substituted on every pass.
printf 'a=1&b=22&c=333&d=4444&e=55555\r\n:loop\r\ni=i+1\r\ninstr s=#a$ #b$ #c$ #d$ #e$\r\nif i=%d then goto done else goto loop\r\n:done\r\nend\r\n' \
  "$((passes / 10))" >"$dir/groups.qst"

# A goto to the first or to the last of 10,000 labels, 100,000 times.
labels() {
  local target=$1
  {
    printf ':loop\r\ni=i+1\r\nif i=100000 then end else goto %s\r\n' "$target"
    for n in $(seq 1 10000); do printf ':l%d\r\ngoto loop\r\n' "$n"; done
  } >"$dir/labels_$2.qst"
}
labels l1 first
labels l10000 last

# An if with and/or/not over four comparisons of numbers and strings on every
# pass, beside the goto loop's own if.
printf 'a=7&b=12&instr s=abc\r\n:loop\r\ni=i+1\r\nif a = 7 and b>a or not s = abd and i>0 then x=1\r\nif i=%d then goto done else goto loop\r\n:done\r\nend\r\n' \
  "$((passes / 10))" >"$dir/conditions.qst"
