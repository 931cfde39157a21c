#!/usr/bin/env bash
# Builds one fuzz target (the CMake option BERESTA_FUZZ, with clang++) into
# $BERESTA_FUZZ_BUILD (default /tmp/beresta-fuzz-build) and prints its path.
# Usage: fuzz/build.sh arith_fuzz|subst_fuzz|quest_fuzz|reentry_fuzz
set -euo pipefail
target="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BERESTA_FUZZ_BUILD:-/tmp/beresta-fuzz-build}"
mkdir -p "$build"
# Run scripts started side by side share the build: one builds at a time.
exec 9>"$build/.lock"
flock 9
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBERESTA_FUZZ=ON -DBERESTA_WINDOW=OFF -DBERESTA_TESTS=OFF >/dev/null
cmake --build "$build" --target "$target" -j"$(nproc)" >&2
echo "$build/fuzz/$target"
