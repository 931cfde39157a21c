#!/usr/bin/env bash
# Builds the web player into build-web/ (the module, the page and the demo),
# or serves build-web/ on 127.0.0.1:
#   tools/web.sh            build
#   tools/web.sh serve [PORT]   build, then serve on PORT (8000 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v emcmake >/dev/null || bash tools/setup.sh --web
# Emscripten runs its JavaScript optimizer under node with Debian's node
# modules, which a node from elsewhere does not look for.
[ -d /usr/share/nodejs ] && export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S src/web -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$(nproc)"
if [ "${1:-}" = serve ]; then
  port=${2:-8000}
  echo "Serving build-web/ at http://127.0.0.1:$port/"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
