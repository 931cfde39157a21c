#!/usr/bin/env bash
# The window against the batch runner on the same quests, whole processes,
# round by round (headless, window, headless, window, ...), so that a ratio
# compares runs made moments apart.
#
#   bash bench/window.sh [ROUNDS] [BUILD_DIR]
#
# The window runs under QT_QPA_PLATFORM=offscreen (a real display, if
# QT_QPA_PLATFORM says so) with the test actions "idle;close": the quest,
# named on the command line, starts at once (a "load" action as well would
# load it a second time in the middle of the first run); the whole quest in
# one process. Prints per quest the median wall time and peak
# memory of each side and the median of the per-round ratios, what the
# window's peak is made of (file pages against anonymous memory) and whether
# it stays flat over a longer loop, then the time
# the window takes to answer and paint a click with a long story and a full
# log, and a mouse move over 100,000 links.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
build=${2:-build-wbench}
if [ ! -x "$build/beresta" ] || [ ! -x "$build/beresta-cli" ]; then
  bash tools/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DBERESTA_TESTS=OFF
fi
cli=$build/beresta-cli
window=$build/beresta

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export BERESTA_SETTINGS=$work/settings.ini BERESTA_TEST_STEP_MS=1

# Quests: CR LF breaks, plain ASCII (so Windows-1251 as it stands).
crlf() { sed 's/$/\r/'; }
# What starting and closing cost, without a quest's work.
printf ':start\r\nend\r\n' >"$work/empty.qst"
bash bench/make_quests.sh "$work" 1000000
seq 1 100000 | awk '{ print "pln Line " $1 " of the story" }' | crlf >"$work/pln.qst"
# The same lines from a loop: four log lines a pass (the label, the count,
# the pln, the if), so the log pane takes four times the story's lines.
crlf >"$work/pln_log.qst" <<'EOF'
:loop
i=i+1
pln Line #i$ of the story
if i=100000 then goto done else goto loop
:done
end
EOF
awk 'BEGIN { for (i = 0; i < 20000; ++i) print "p ." }' | crlf >"$work/p.qst"
# 10,000 story lines and 1,000,000 log lines (the pane keeps the latest),
# then a choice whose click is timed.
crlf >"$work/click.qst" <<'EOF'
:start
i=i+1
pln Story line #i$
if i=10000 then goto spin else goto start
:spin
j=j+1
if j=333333 then goto choice else goto spin
:choice
btn next, Onwards
end
:next
pln Onwards again
btn next, Onwards
end
EOF
# 100,000 links; a mouse move onto the last one is timed.
crlf >"$work/links.qst" <<'EOF'
:start
i=i+1
btn t#i$, Choice #i$
if i=100000 then goto done else goto start
:done
end
EOF

. bench/timing.sh

in_window() {
  BERESTA_TEST_ACTIONS=$1 "$window" --no-autosave "$2"
}

# compare NAME QUEST: headless against the window on one quest.
compare() {
  local name=$1 quest=$2 r
  for ((r = 0; r < rounds; ++r)); do
    measure "$work/$name.cli" "$cli" --json "$quest"
    measure "$work/$name.win" env BERESTA_TEST_ACTIONS="idle;close" \
      "$window" --no-autosave "$quest"
  done
  local cs ck ws wk ratio mem
  cs=$(awk '{ print $1 }' "$work/$name.cli" | median)
  ck=$(awk '{ print $2 }' "$work/$name.cli" | median)
  ws=$(awk '{ print $1 }' "$work/$name.win" | median)
  wk=$(awk '{ print $2 }' "$work/$name.win" | median)
  ratio=$(paste -d' ' "$work/$name.win" "$work/$name.cli" | awk '{ print $1 / $3 }' | median)
  mem=$(awk -v a="$wk" -v b="$ck" 'BEGIN { printf "%.2f", a / b }')
  printf '== %s (median of %d rounds)\n' "$name" "$rounds"
  printf '  headless %8.3f s %8d KB\n' "$cs" "$ck"
  printf '  window   %8.3f s %8d KB   window/headless = %.2f time, %s memory\n' \
    "$ws" "$wk" "$ratio" "$mem"
  if [ "$name" = empty ]; then
    empty_cli=$cs
    empty_win=$ws
  else
    # The quest's own work: each side less what it costs to start and end.
    awk -v w="$ws" -v c="$cs" -v ew="$empty_win" -v ec="$empty_cli" 'BEGIN {
      if (c - ec > 0) printf "  without starting and ending: %.3f s / %.3f s = %.2f\n", w - ew, c - ec, (w - ew) / (c - ec) }'
  fi
}

compare empty "$work/empty.qst"
compare pln "$work/pln.qst"
compare pln_log "$work/pln_log.qst"
compare p "$work/p.qst"
compare goto_loop "$work/goto_loop.qst"

# split NAME QUEST: one window run, its resident memory sampled from
# /proc/PID/smaps_rollup every 10 ms; at the largest sample it prints how much
# was file pages (the program's, Qt's and the other libraries' code and data,
# fonts, translations: the floor any Qt window pays) and how much anonymous
# memory (heap, the window's image, stacks, the libraries' relocated data:
# what the quest's run adds to).
split() {
  local name=$1 quest=$2 pid key value rest rss anon best=0 best_anon=0
  BERESTA_TEST_ACTIONS="idle;close" "$window" --no-autosave "$quest" >/dev/null 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    rss=0 anon=0
    while read -r key value rest; do
      case $key in
        Rss:) rss=$value ;;
        Anonymous:) anon=$value ;;
      esac
    done 2>/dev/null <"/proc/$pid/smaps_rollup" || true
    if ((rss > best)); then
      best=$rss best_anon=$anon
    fi
    sleep 0.01
  done
  wait "$pid" || true
  printf '== %s: window peak sampled %d KB = %d KB file pages + %d KB anonymous\n' \
    "$name" "$best" "$((best - best_anon))" "$best_anon"
}

split empty "$work/empty.qst"
split goto_loop "$work/goto_loop.qst"
# Flat memory: the same loop three times as long.
bash bench/make_quests.sh "$work/long" 3000000
split "goto_loop, 3,000,000 passes" "$work/long/goto_loop.qst"

# timed NAME QUEST ACTION: the window's own figure for one action, after the
# quest was loaded and ran to its end.
timed() {
  local name=$1 quest=$2 action=$3 r
  for ((r = 0; r < rounds; ++r)); do
    BERESTA_TEST_ACTIONS="idle;measure $action;idle;close" \
      "$window" --no-autosave "$quest" 2>&1 >/dev/null |
      sed -n 's/.*measured "[^"]*": \([0-9.]*\) ms/\1/p' >>"$work/$name.ms"
  done
  printf '== %s: %s ms (median of %d rounds)\n' "$name" "$(median <"$work/$name.ms")" "$rounds"
}

timed "click, 10,000 story lines and 1,000,000 log lines" "$work/click.qst" "click 1"
timed "mouse move onto the last of 100,000 links" "$work/links.qst" "hover last"
timed "mouse move onto the first of 100,000 links" "$work/links.qst" "hover 1"

# Stop: from the menu's "Остановить" two seconds into an endless run until
# no run is in progress.
crlf >"$work/endless_pln.qst" <<'EOF'
:l
pln Line of the story
goto l
EOF
crlf >"$work/endless_p.qst" <<'EOF'
:l
p x
goto l
EOF
crlf >"$work/endless_pause.qst" <<'EOF'
:l
pln before
pause 100000000
goto l
EOF
stopped() {
  local name=$1 quest=$2 r
  for ((r = 0; r < rounds; ++r)); do
    BERESTA_TEST_ACTIONS="timed stop;close" BERESTA_TEST_STEP_MS=2000 \
      "$window" --no-autosave "$quest" 2>&1 >/dev/null |
      sed -n 's/.*measured "stop": \([0-9.]*\) ms/\1/p' >>"$work/stop.$r.$RANDOM"
  done
  cat "$work"/stop.* >"$work/$name.stop"
  rm -f "$work"/stop.*
  printf '== Stop, %s: %s ms (median of %d rounds)\n' "$name" "$(median <"$work/$name.stop")" \
    "$rounds"
}
stopped "endless pln" "$work/endless_pln.qst"
stopped "endless p" "$work/endless_p.qst"
stopped "endless pause" "$work/endless_pause.qst"

# Ten seconds of the endless pln loop: the window (loaded ten seconds after
# its start, closed ten seconds later) against the headless player, ended by
# timeout after ten seconds; each side's peak. The headless side prints more
# in the time, being faster.
/usr/bin/time -f '%M' -o "$work/mem.cli" timeout 10 "$cli" --json "$work/endless_pln.qst" \
  >/dev/null 2>&1 || true
BERESTA_TEST_ACTIONS="close" BERESTA_TEST_STEP_MS=10000 \
  /usr/bin/time -f '%M' -o "$work/mem.win" "$window" --no-autosave "$work/endless_pln.qst" \
  >/dev/null 2>&1 || true
printf '== endless pln for 10 s: headless %s KB, window %s KB\n' "$(tail -n1 "$work/mem.cli")" \
  "$(tail -n1 "$work/mem.win")"
# The same text on both sides: two million lines of the pln loop, each
# side's peak.
sed 's/i=100000 /i=2000000 /' "$work/pln_log.qst" >"$work/pln_2m.qst"
/usr/bin/time -f '%M' -o "$work/mem2.cli" "$cli" --json "$work/pln_2m.qst" >/dev/null 2>&1 || true
BERESTA_TEST_ACTIONS="idle;close" /usr/bin/time -f '%M' -o "$work/mem2.win" \
  "$window" --no-autosave "$work/pln_2m.qst" >/dev/null 2>&1 || true
printf '== the pln loop, 2,000,000 lines (%s bytes of story): headless %s KB, window %s KB\n' \
  "$((2000000 * 28))" "$(tail -n1 "$work/mem2.cli")" "$(tail -n1 "$work/mem2.win")"
