#!/usr/bin/env bash
# The web build beside the native player on the goto loop, round by round
# (native, node, Chromium, then again), so that a ratio compares runs made
# moments apart on a machine whose speed drifts.
#
#   bash bench/web.sh [ROUNDS] [PASSES] [BUILD_DIR] [OTHER_WEB_BUILD]
#
# Native: the whole process of a Release beresta-cli --json (built in
# BUILD_DIR, build-bench/ by default, when it is not there). Web: the load
# event of the same quest, timed inside the page (the module's compilation
# left out), with the web build of tools/web.sh (build-web/), under node and
# in headless Chromium (the browser tests' playwright-core). With
# OTHER_WEB_BUILD (another checkout's build-web/, say main's), that build is
# timed in the same rounds too. Prints the median times and the medians of
# the per-round ratios to native.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
passes=${2:-1000000}
build=${3:-build-bench}
other=${4:-}
cli=$build/beresta-cli
if [ ! -x "$cli" ]; then
  bash tools/build.sh "$build" -DCMAKE_BUILD_TYPE=Release -DBERESTA_TESTS=OFF -DBERESTA_WINDOW=OFF
fi
[ -f build-web/beresta-node.js ] || bash tools/web.sh
if [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash bench/make_quests.sh "$work" "$passes"
quest=$work/goto_loop.qst
. bench/timing.sh

for ((r = 0; r < rounds; ++r)); do
  measure "$work/native" "$cli" --json "$quest"
  node bench/web_loop.mjs node "$quest" >>"$work/node"
  node bench/web_loop.mjs chromium "$quest" >>"$work/chromium"
  if [ -n "$other" ]; then
    BERESTA_WEB_MODULE=$(realpath "$other/beresta-node.js") node bench/web_loop.mjs node "$quest" >>"$work/other-node"
    BERESTA_WEB_SITE=$(realpath "$other") node bench/web_loop.mjs chromium "$quest" >>"$work/other-chromium"
  fi
done

awk '{ print $1 * 1000 }' "$work/native" >"$work/native.ms"
echo "== goto loop, $passes passes (median of $rounds rounds)"
printf '  %-15s %9.1f ms\n' native "$(median <"$work/native.ms")"
wheres="node chromium"
[ -n "$other" ] && wheres="$wheres other-node other-chromium"
for where in $wheres; do
  ratio=$(paste -d' ' "$work/$where" "$work/native.ms" | awk '{ print $1 / $2 }' | median)
  printf '  %-15s %9.1f ms  %s/native = %.2f\n' "$where" "$(median <"$work/$where")" "$where" "$ratio"
done
