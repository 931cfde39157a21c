#!/usr/bin/env bash
# The web player in build-web/: the module, the page and the demo quest.
#   tools/web.sh                build
#   tools/web.sh serve [PORT]   build, then serve the page's files alone
#                               (build-web/site/) on 127.0.0.1:PORT (8000 by
#                               default)
#   tools/web.sh test           build, then run the core's unit tables in the
#                               web build, and the node and browser tests
#                               (they compare with build/beresta-cli, which
#                               tools/build.sh builds)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v emcmake >/dev/null || bash tools/setup.sh --web
# Emscripten runs its JavaScript optimizer under node with Debian's node
# modules, which a node from elsewhere does not look for.
[ -d /usr/share/nodejs ] && export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S src/web -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$(nproc)"
case "${1:-}" in
  serve)
    port=${2:-8000}
    cmake --build build-web --target site
    echo "Serving build-web/site/ at http://127.0.0.1:$port/"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
    ;;
  test)
    # What serve serves is the page and nothing of the build.
    cmake --build build-web --target site >/dev/null
    extra=$(cd build-web/site && find . -type f | sed 's|^\./||' | while read -r f; do
      case "$f" in
        beresta.js | beresta.wasm | demo.qst | sw.js | beresta.html | icon.svg | icon-192.png | icon-512.png) ;;
        examples/*) [ -f "../../$f" ] || echo "$f" ;;
        *) [ -f "../../web/$f" ] || echo "$f" ;;
      esac
    done)
    if [ -n "$extra" ] || [ ! -f build-web/site/index.html ]; then
      echo "build-web/site/ holds files that are not the page's: $extra" >&2
      exit 1
    fi
    # The core's unit tables in the web build; those that nest the desktop's
    # 1000 runs deep (or hundreds deep) are left to the desktop (the
    # browser's limit is tested with the page's host), and so are those that
    # make a FIFO and a socket or hold a file locked, which the web build's
    # file system has not, and the undo budget's, whose budget is measured in
    # the desktop's 64-bit structures against the story's bytes.
    node build-web/beresta-unit-tests.js --gtest_brief=1 \
      --gtest_filter='-NestingLimitTest.*:*ProcThatCallsItselfStopsAtTheDepthLimit:*ProcThroughIfBranchesStopsAtTheDepthLimitToo:*DeepNesting*:LoaderTest.NoRegularFileFailsAtOnce:AtomicFileTest.ReadingRefusesFoldersMissingAndOversizedFiles:AtomicFileTest.WhatIsNoRegularFileIsRefusedUntouched:AtomicFileTest.TemporaryFilesAKilledWriteLeftGoAtTheNextWrite:SessionTest.TheOldestStepsGoWhenTheBudgetIsSpentAndTheScriptIsShared'
    cd tests/web
    # playwright-core only: it drives the system's Chromium and downloads no
    # browser of its own. Installed again only when the lock file changed.
    if ! cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null; then
      PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
      cp package-lock.json node_modules/.installed-lock
    fi
    export BERESTA_CLI=${BERESTA_CLI:-$PWD/../../build/beresta-cli}
    # The node tests once more on the module with Emscripten's assertions,
    # which stop a run that unwinds where Asyncify was told it never does.
    BERESTA_WEB_MODULE=../../build-web/beresta-node-checked.js \
      node --test story_model_test.mjs page_test.mjs host_test.mjs saves_test.mjs
    exec node --test story_model_test.mjs page_test.mjs host_test.mjs saves_test.mjs browser_test.mjs \
      browser_saves_test.mjs browser_app_test.mjs browser_reload_test.mjs
    ;;
  "") ;;
  *)
    echo "usage: tools/web.sh [serve [PORT] | test]" >&2
    exit 2
    ;;
esac
