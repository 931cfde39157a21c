#!/usr/bin/env bash
# Builds the language server fuzz target (fuzz/build.sh) and runs it.
# Usage: fuzz/run_lsp.sh [seconds] [libFuzzer options...]   (default 180 s)
set -euo pipefail

seconds="${1:-180}"
shift || true
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${BERESTA_FUZZ_DIR:-/tmp/beresta-lsp-fuzz}"
mkdir -p "$out/corpus"
target="$(bash "$root/fuzz/build.sh" lsp_fuzz)"

# Seeds: quests with labels, jumps, groups and items, then messages.
seeds=(
  $':start\npln Hi #a$\nbtn hall, Go\ngoto nowhere\n:hall\ninv+ 3, apple\nif a>1 then goto start else pln x\n\x01\x02\x05'
  $':a\r\n:a\r\n\xd0\x9f\xd1\x80\xd0\xb8 & goto a\r\n\x01{"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":{"textDocument":{"uri":"untitled:fuzz"},"position":{"line":1,"character":1}}}'
  $'pln\t"x"" & instr n=#%n$\n\x01[1,2]\x01{"id":{}}\x01{"method":5}'
  $':a\n\x01{"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"untitled:fuzz"},"contentChanges":[{"range":{"start":{"line":0,"character":9},"end":{"line":0,"character":1}},"text":"x"},{"text":7}]}}\x01{"jsonrpc":"2.0","method":"textDocument/didSave","params":{"textDocument":{"uri":"file:///nonexistent"}}}'
)
for seed in "${seeds[@]}"; do
  printf '%s' "$seed" >"$out/corpus/$(printf '%s' "$seed" | md5sum | cut -c1-16)"
done

cd "$out"
exec "$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=8192 "$@" corpus
