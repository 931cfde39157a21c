#!/usr/bin/env bash
# Starts the window on a quest (examples/demo.qst by default) under Xvfb,
# clicks the load button and then the market and a purchase, and writes a
# screenshot of the screen as a PNG (build/screenshot.png by default).
#   tools/screenshot.sh [QUEST_FILE] [OUT_PNG]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh xvfb xauth imagemagick
[ -x build/beresta ] || bash tools/build.sh build
quest=${1:-examples/demo.qst}
out=${2:-build/screenshot.png}
mkdir -p "$(dirname "$out")"
rm -f "$out"
# The actions: load at 0.5 s, the second link at 1 s, the first at 1.5 s.
export BERESTA_TEST_ACTIONS="load;click 2;click 1" BERESTA_TEST_STEP_MS=500
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  build/beresta "$1" & pid=$!
  sleep 3
  import -window root "$2"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
' screenshot "$quest" "$out"
[ -s "$out" ] && echo "Wrote $out"
