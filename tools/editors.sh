#!/usr/bin/env bash
# The editor support's tests: the TextMate grammar tokenized by VS Code's
# engine (vscode-textmate and vscode-oniguruma from npm, in tests/editors),
# the VS Code extension's manifest, and the Kate definition highlighted by
# KSyntaxHighlighting. The language server's own conversation runs in ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --web libkf5syntaxhighlighting-tools libxml2-utils
cd tests/editors
# Installed again only when the lock file changed.
if ! cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.installed-lock
fi
node --test grammar_test.mjs
status=0
python3 kate_test.py || status=$?
# 77: the Kate tools are missing, which setup.sh should have prevented.
exit "$status"
