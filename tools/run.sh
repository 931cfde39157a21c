#!/usr/bin/env bash
# Sets up, builds and starts the player on the demo quest (or the quest given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# A Release build of its own: the test build in build/ keeps its debug info.
bash tools/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DBERESTA_TESTS=OFF
quest=${1:-examples/demo.qst}
if [ -x build-release/beresta ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build-release/beresta "$quest"
fi
[ -x build-release/beresta ] && echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): playing in the terminal."
exec build-release/beresta-cli "$quest"
