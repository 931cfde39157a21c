#!/usr/bin/env bash
# Plays a quest (examples/demo.qst by default) in the window under Xvfb: the
# quest named starts at once; the market, two purchases, then four
# screenshots as PNGs in a
# folder (build/screenshots by default):
#   specified.png  the window at its laid-out size and place
#   maximized.png  the window maximized
#   zoomed.png     the text three steps larger
#   dark.png       under a dark palette, as with a dark desktop theme
# and the same game in the reading view:
#   reading-light.png, reading-sepia.png, reading-dark.png  its three themes
#   reading-zoomed.png     the text two steps larger
#   reading-maximized.png  the window maximized
#   reading-narrow.png     a phone-narrow window
#   tools/screenshot.sh [QUEST_FILE] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh xvfb xauth imagemagick
[ -x build/beresta ] || bash tools/build.sh build
quest=${1:-examples/demo.qst}
out=${2:-build/screenshots}
mkdir -p "$out"
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
play="idle;click 2;idle;click 1;idle;click 1;idle"
export BERESTA_TEST_STEP_MS=400 QT_QPA_PLATFORM=xcb

# shot NAME ACTIONS: a fresh window with fresh settings and no autosave each
# time (an autosave of an earlier shot would continue that game).
shot() {
  rm -rf "$out/$1.png" "$settings/settings.ini" "$settings/data"
  XDG_DATA_HOME="$settings/data" BERESTA_SETTINGS="$settings/settings.ini" BERESTA_TEST_ACTIONS="$2" \
    xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
      build/beresta "$1" & pid=$!
      sleep 6
      import -window root "$2"
      kill "$pid"
      wait "$pid" 2>/dev/null || true
    ' screenshot "$quest" "$out/$1.png"
  [ -s "$out/$1.png" ] && echo "Wrote $out/$1.png"
}

shot specified "$play"
shot maximized "$play;maximize"
shot zoomed "$play;zoom in;zoom in;zoom in"
shot dark "dark;$play"
shot reading-light "reading;theme light;$play"
shot reading-sepia "reading;theme sepia;$play"
shot reading-dark "reading;theme dark;$play"
shot reading-zoomed "reading;theme light;$play;zoom in;zoom in"
shot reading-maximized "reading;theme light;$play;maximize"
shot reading-narrow "reading;theme light;size 380 720;$play"
