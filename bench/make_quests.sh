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

# Fractions through both evaluators on every pass: x=(x*0,999)+1 is stored
# computed by Calculate, y=#(#y$*0.999)+1$ is the inline arithmetic of a
# group; each value lives as its text from pass to pass.
printf ':loop\r\ni=i+1\r\nx=(x*0,999)+1\r\ny=#(#y$*0.999)+1$\r\nif i=%d then goto done else goto loop\r\n:done\r\nend\r\n' \
  "$((passes / 10))" >"$dir/arith.qst"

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

# First runs: a quest of PASSES distinct lines, each run once (an
# assignment, a comparison, a stored text and a story line in turn), and the
# same lines for tclsh's `source` (first_run.tcl).
awk -v n="$passes" 'BEGIN {
  for (i = 0; i < n; ++i) {
    k = i % 4
    if (k == 0) { printf "x=%d\r\n", i; print "set x " i >"'"$dir"'/first_run.tcl" }
    else if (k == 1) { printf "if x=%d then y=%d\r\n", i - 1, i; print "if {$x == " i - 1 "} {set y " i "}" >"'"$dir"'/first_run.tcl" }
    else if (k == 2) { printf "instr s=Line %d\r\n", i; print "set s \"Line " i "\"" >"'"$dir"'/first_run.tcl" }
    else { printf "pln Line %d\r\n", i; print "puts \"Line " i "\"" >"'"$dir"'/first_run.tcl" }
  }
}' >"$dir/first_run.qst"
# An if with and/or/not over four comparisons of numbers and strings on every
# pass, beside the goto loop's own if.
printf 'a=7&b=12&instr s=abc\r\n:loop\r\ni=i+1\r\nif a = 7 and b>a or not s = abd and i>0 then x=1\r\nif i=%d then goto done else goto loop\r\n:done\r\nend\r\n' \
  "$((passes / 10))" >"$dir/conditions.qst"
