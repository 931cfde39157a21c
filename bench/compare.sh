#!/usr/bin/env bash
# Whole-process comparison of beresta-cli --json with tclsh and python3 on the
# same loops, in the same run, round by round (A B C, A B C, ...), so that a
# ratio compares runs made moments apart on a machine whose speed drifts.
#
#   bash bench/compare.sh [ROUNDS] [BUILD_DIR]
#
# Prints, per benchmark, the median wall time and peak memory of each
# command and the median of the per-round ratios; then callgrind's
# instructions per pass of the goto loop and of the conditions quest (when
# valgrind is there).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
build=${2:-build-bench}
cli=$build/beresta-cli
if [ ! -x "$cli" ]; then
  bash tools/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DBERESTA_TESTS=OFF -DBERESTA_WINDOW=OFF
fi
for tool in tclsh python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install tcl python3)"; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash bench/make_quests.sh "$work" 1000000

cat >"$work/loop.tcl" <<'EOF'
set i 0
while {$i != 1000000} {incr i}
EOF
cat >"$work/loop.py" <<'EOF'
i = 0
while i != 1000000:
    i += 1
EOF
cat >"$work/groups.tcl" <<'EOF'
set a 1; set b 22; set c 333; set d 4444; set e 55555
set i 0
while {$i != 100000} {incr i; set s "$a $b $c $d $e"}
EOF
cat >"$work/groups.py" <<'EOF'
a, b, c, d, e = 1, 22, 333, 4444, 55555
i = 0
while i != 100000:
    i += 1
    s = f"{a} {b} {c} {d} {e}"
EOF
# The conditions quest's if, left to right as the language reads it (tcl's
# and python's "and" binds first, so the brackets say the same order).
cat >"$work/conditions.tcl" <<'EOF'
set a 7; set b 12; set s abc
set i 0
while {$i != 100000} {
  incr i
  if {(($a == 7 && $b > $a) || !($s eq "abd")) && $i > 0} {set x 1}
}
EOF
cat >"$work/conditions.py" <<'EOF'
a, b, s = 7, 12, "abc"
i = 0
while i != 100000:
    i += 1
    if ((a == 7 and b > a) or not s == "abd") and i > 0:
        x = 1
EOF

. bench/timing.sh

# bench NAME LABEL1 CMD1 LABEL2 CMD2 ...: the first command is the one the
# others are compared with.
bench() {
  local name=$1
  shift
  local -a labels=() cmds=()
  while [ $# -gt 0 ]; do
    labels+=("$1")
    cmds+=("$2")
    shift 2
  done
  local r i
  for ((r = 0; r < rounds; ++r)); do
    for i in "${!cmds[@]}"; do
      # shellcheck disable=SC2086
      measure "$work/$name.$i" ${cmds[$i]}
    done
  done
  echo "== $name (median of $rounds rounds)"
  for i in "${!cmds[@]}"; do
    local secs kb ratio=""
    secs=$(awk '{ print $1 }' "$work/$name.$i" | median)
    kb=$(awk '{ print $2 }' "$work/$name.$i" | median)
    if [ "$i" -gt 0 ]; then
      ratio=$(paste -d' ' "$work/$name.0" "$work/$name.$i" | awk '{ print $1 / $3 }' | median)
      ratio="  beresta/${labels[$i]} = $ratio"
    fi
    printf '  %-14s %8.3f s %8d KB%s\n' "${labels[$i]}" "$secs" "$kb" "$ratio"
  done
}

bench goto_loop beresta "$cli --json $work/goto_loop.qst" \
  tclsh "tclsh $work/loop.tcl" python3 "python3 $work/loop.py"
bench groups beresta "$cli --json $work/groups.qst" \
  tclsh "tclsh $work/groups.tcl" python3 "python3 $work/groups.py"
bench conditions beresta "$cli --json $work/conditions.qst" \
  tclsh "tclsh $work/conditions.tcl" python3 "python3 $work/conditions.py"
bench labels beresta-last "$cli --json $work/labels_last.qst" \
  first "$cli --json $work/labels_first.qst"

if command -v valgrind >/dev/null; then
  small=$work/small
  bash bench/make_quests.sh "$small" 20000
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
    "$cli" --json "$small/goto_loop.qst" >/dev/null 2>"$work/cg.err"
  ir=$(grep -m1 '^summary:' "$work/cg.out" | awk '{ print $2 }')
  echo "== callgrind, goto loop of 20000 passes"
  echo "  $ir instructions, $((ir / 20000)) per pass"
  # The conditions quest is the goto loop with one more if a pass: what it
  # costs beyond the loop is that if (four comparisons and its branch).
  bash bench/make_quests.sh "$work/cond" 200000
  valgrind --tool=callgrind --callgrind-out-file="$work/cg_cond.out" \
    "$cli" --json "$work/cond/conditions.qst" >/dev/null 2>"$work/cg.err"
  cond=$(grep -m1 '^summary:' "$work/cg_cond.out" | awk '{ print $2 }')
  echo "== callgrind, conditions of 20000 passes"
  echo "  $cond instructions, $((cond / 20000)) per pass, $((cond / 20000 - ir / 20000)) for its if"
fi
