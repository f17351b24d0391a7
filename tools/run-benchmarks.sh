#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them; the ratio table comes last. Arguments go to
# the benchmark program (e.g. --benchmark_filter='create', --with-call-log).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERFLINE_BENCHMARKS=ON -DKERFLINE_TESTS=OFF >/dev/null
cmake --build build/bench --target kerfline_bench
build/bench/bench/kerfline_bench "$@"
