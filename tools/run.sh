#!/usr/bin/env bash
# Sets up, builds and starts the player on the demo quest (or the quest given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh build
quest=${1:-examples/demo.qst}
if [ -x build/beresta ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/beresta "$quest"
fi
[ -x build/beresta ] && echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing in the terminal."
exec build/beresta-cli "$quest"
