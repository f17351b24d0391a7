#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, with the peer (maker.js chain.dogbone, when
# node and npm are on the machine) and the whole-process runs of kerfline-sim in the same run;
# the tables come last, the batch engine's per-corner table after them. Arguments go to the benchmark program (e.g. --benchmark_filter='create',
# --benchmark_repetitions=3, --with-call-log).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERFLINE_BENCHMARKS=ON -DKERFLINE_TESTS=OFF >/dev/null
cmake --build build/bench --target kerfline_bench kerfline_batch_bench kerfline-sim

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
extra=()

# The peer, pinned by bench/peer/package-lock.json.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  extra+=("--peer-missing=node or npm is not on this machine")
elif ! (cd bench/peer && npm ci --no-audit --no-fund --silent >"$scratch/npm.log" 2>&1); then
  extra+=("--peer-missing=npm ci in bench/peer failed (see its log: no network or registry?)")
  cat "$scratch/npm.log" >&2
elif node bench/peer/dogbone.js 16 64 256 1000 4000 >"$scratch/peer.txt"; then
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

# The batch engine (batch/, kerfline-dxf): every corner of an n-gon pocket relieved by one
# batch::Relieve call, per corner, next to the peer's per-corner time at the same n.
build/bench/bench/kerfline_batch_bench --benchmark_format=csv >"$scratch/batch.csv" 2>"$scratch/batch.log" ||
  { cat "$scratch/batch.log" >&2; exit 1; }
peer_file="$scratch/peer.txt"
[ -s "$peer_file" ] || peer_file=/dev/null
echo
echo "The batch engine: every inside corner of a regular n-gon pocket (sides 5 D, D = 6) in a plate"
echo "relieved by one batch::Relieve call, wall time per corner (us); maker.js chain.dogbone per corner"
echo "(us) on the n-gon of sides 10 from the same run; the ratio of the engine's fastest pattern to it:"
echo
awk -F, -v peerfile="$peer_file" '
  BEGIN { while ((getline line < peerfile) > 0) { split(line, f, " "); peer[f[1]] = f[3] } }
  FNR == 1 { next }
  {
    name = $1; gsub(/"/, "", name); split(name, part, "/")
    pattern = part[2]; n = part[3] + 0
    if ($9 != "" && $9 != "false") value = "failed"; else value = sprintf("%.1f", $NF)
    cell[n, pattern] = value
    if (!(n in seen)) { seen[n] = 1; order[++sizes] = n }
  }
  END {
    print "| n | arc | corner | square | maker.js per corner | fastest / maker.js |"
    print "|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= sizes; ++i) {
      n = order[i]; best = ""
      split("arc corner square", patterns, " ")
      for (k = 1; k <= 3; ++k) {
        v = cell[n, patterns[k]]
        if (v != "failed" && v != "" && (best == "" || v + 0 < best + 0)) best = v
      }
      p = (n in peer) ? sprintf("%.2f", peer[n]) : "-"
      ratio = (n in peer && best != "" && peer[n] > 0) ? sprintf("%.1f", best / peer[n]) : "-"
      printf "| %d | %s | %s | %s | %s | %s |\n", n, cell[n, "arc"], cell[n, "corner"], cell[n, "square"], p, ratio
    }
  }' "$scratch/batch.csv"
