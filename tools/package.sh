#!/usr/bin/env bash
# Builds the Debian package: a Release build with Debian's hardening flags in
# build-package/, then CPack. Prints the package's path last. (The build's
# log is build-package/build.log.)
#   tools/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --package >/dev/null
dir=build-package
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
# Debian keeps games' programs in /usr/games.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBERESTA_TESTS=OFF -DCMAKE_INSTALL_BINDIR=games \
  >/dev/null
if ! cmake --build "$dir" -j"${BERESTA_JOBS:-$(nproc)}" >"$dir/build.log" 2>&1; then
  tail -40 "$dir/build.log"
  exit 1
fi
rm -f "$dir"/beresta_*.deb
if ! (cd "$dir" && fakeroot cpack -G DEB) >"$dir/cpack.log" 2>&1; then
  cat "$dir/cpack.log"
  exit 1
fi
ls "$PWD/$dir"/beresta_*.deb
