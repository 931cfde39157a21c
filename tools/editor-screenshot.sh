#!/usr/bin/env bash
# Writes docs/editor.png (or the file given): a quest coloured by the TextMate
# grammar with the language server's diagnostics, shot by headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/beresta-cli ] || bash tools/build.sh build
if ! cmp -s tests/editors/package-lock.json tests/editors/node_modules/.installed-lock 2>/dev/null; then
  (cd tests/editors && npm ci --no-audit --no-fund --loglevel=error &&
    cp package-lock.json node_modules/.installed-lock)
fi
node tools/editor_screenshot.mjs "$@"
