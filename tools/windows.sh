#!/usr/bin/env bash
# The command-line player and author tools for Windows, cross-built with
# Debian's mingw-w64 into build-windows/ (one static beresta-cli.exe).
#   tools/windows.sh             build
#   tools/windows.sh installer   build, then the per-user installer
#                                build-windows/beresta-cli-setup.exe (NSIS)
#   tools/windows.sh test        build both, then under wine: the unit
#                                tables, the demo's walkthrough, --json against the Linux build
#                                (build/beresta-cli) byte for byte, and the
#                                installer installed silently and run
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh g++-mingw-w64-x86-64-posix nsis wine wine64
# The unit tables come too, less the files that make what only POSIX has
# (FIFOs, sockets, locks, setenv) or expect its paths and reasons.
skip='/(atomic_file|quest_map|loader|quest_files|walkthrough|saved_games|check|messages|terminal_interrupt|lsp)_test\.cpp$'
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/windows/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBERESTA_WINDOW=OFF -DBERESTA_TESTS=ON \
  "-DBERESTA_CROSS_SKIP=$skip" >/dev/null
cmake --build build-windows -j"$(nproc)" --target beresta-cli beresta_tests

installer() {
  local version
  version=$(sed -n 's/^project(beresta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  makensis -V2 -DEXE="$PWD/build-windows/beresta-cli.exe" -DEXAMPLES="$PWD/examples" \
    -DOUT="$PWD/build-windows/beresta-cli-setup.exe" -DVERSION="${version:-0.3.0}" \
    tools/windows/installer.nsi
}

case "${1:-}" in
  "") ;;
  installer) installer ;;
  test)
    installer
    exec bash tools/windows/test.sh
    ;;
  *)
    echo "usage: tools/windows.sh [installer | test]" >&2
    exit 2
    ;;
esac
