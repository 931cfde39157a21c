#!/usr/bin/env bash
# Builds the web player and writes screenshots of the page at a desktop and
# a phone width, light and dark, into build-web/screenshots/ (or the folder
# given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/web.sh
if ! cmp -s tests/web/package-lock.json tests/web/node_modules/.installed-lock 2>/dev/null; then
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error &&
    cp package-lock.json node_modules/.installed-lock)
fi
node tests/web/screenshot.mjs "${1:-build-web/screenshots}"
