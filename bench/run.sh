#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh libbenchmark-dev
bash tools/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DBERESTA_BENCH=ON -DBERESTA_TESTS=OFF -DBERESTA_WINDOW=OFF
build-bench/bench/engine_bench "$@"
build-bench/bench/save_bench "$@"
