#!/usr/bin/env bash
# Builds the web player and writes screenshots of the page at a desktop and
# a phone width, light and dark, into build-web/screenshots/ (or the folder
# given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/web.sh
(cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
node tests/web/screenshot.mjs "${1:-build-web/screenshots}"
