#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, with the peer (maker.js chain.dogbone, when
# node and npm are on the machine) and the whole-process runs of kerfline-sim in the same run;
# the tables come last. Arguments go to the benchmark program (e.g. --benchmark_filter='create',
# --benchmark_repetitions=3, --with-call-log).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERFLINE_BENCHMARKS=ON -DKERFLINE_TESTS=OFF >/dev/null
cmake --build build/bench --target kerfline_bench kerfline-sim

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
extra=()

# The peer, pinned by bench/peer/package-lock.json.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  extra+=("--peer-missing=node or npm is not on this machine")
elif ! (cd bench/peer && npm ci --no-audit --no-fund --silent >"$scratch/npm.log" 2>&1); then
  extra+=("--peer-missing=npm ci in bench/peer failed (see its log: no network or registry?)")
  cat "$scratch/npm.log" >&2
elif node bench/peer/dogbone.js 16 64 256 1000 >"$scratch/peer.txt"; then
  extra+=("--peer=$scratch/peer.txt")
else
  extra+=("--peer-missing=bench/peer/dogbone.js failed")
fi

# Whole process: the example session and the 256-corner batch as a session script, wall time,
# the median of five rounds (settings into the scratch folder, nothing else written).
build/bench/bench/kerfline_bench --write-batch-session="$scratch"
median_seconds() {
  local times=()
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    build/bench/tools/kerfline-sim --settings "$scratch/settings.txt" "$1" >/dev/null
    end=$(date +%s%N)
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p | awk '{printf "%.6f", $1 / 1e9}'
}
extra+=("--process=kerfline-sim examples/arc-relief.session=$(median_seconds examples/arc-relief.session)")
extra+=("--process=kerfline-sim batch-256.session (256 reliefs, C = 0.1)=$(median_seconds "$scratch/batch-256.session")")

build/bench/bench/kerfline_bench "${extra[@]}" "$@"
