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

# The batch engine (batch/, kerfline-dxf): every inside corner of pocket plates, finger-jointed
# panels and 1000-gon pockets relieved by one batch::Relieve call, per corner, next to maker.js
# chain.dogbone on the same drawings in the same run; then the 5000-corner plate as a whole
# process, kerfline-dxf against node running maker.js.
build/bench/bench/kerfline_batch_bench --benchmark_format=csv >"$scratch/batch.csv" 2>"$scratch/batch.log" ||
  { cat "$scratch/batch.log" >&2; exit 1; }
batch_peer=/dev/null
if [ -e bench/peer/node_modules/makerjs ] && node bench/peer/batch_peer.js 1000 5000 20000 >"$scratch/batch-peer.txt"; then
  batch_peer="$scratch/batch-peer.txt"
fi
echo
echo "The batch engine: every inside corner relieved by one batch::Relieve call (chaining and nesting"
echo "included), wall time per corner (us) by pattern; maker.js 0.19.2 chain.dogbone per corner (us) on"
echo "the same drawing in the same run (chains found and dogboned, the model built untimed); the"
echo "ratio of the engine's slowest pattern to it (below 1: Kerfline is faster). pockets: 10 x 10 pockets"
echo "20 apart, D = 3 (maker.js radius 1.5); fingers: 200 x 150 panels with 10 x 6 notches, D = 3;"
echo "ngon: 1000-gon pockets, sides 5 D, D = 6 (radius 3):"
echo
awk -F, -v peerfile="$batch_peer" '
  BEGIN { while ((getline line < peerfile) > 0) { split(line, f, " "); peer[f[1], f[2]] = f[4] } }
  FNR == 1 { next }
  {
    name = $1; gsub(/"/, "", name); split(name, part, "/")
    drawing = part[2]; pattern = part[3]; n = part[4] + 0
    if ($9 != "" && $9 != "false") value = "failed"; else value = sprintf("%.1f", $NF)
    cell[drawing, n, pattern] = value
    if (!((drawing, n) in seen)) { seen[drawing, n] = 1; order[++rows] = drawing SUBSEP n }
  }
  END {
    print "| drawing | corners | arc | corner | square | maker.js per corner | slowest / maker.js |"
    print "|---|---:|---:|---:|---:|---:|---:|"
    for (i = 1; i <= rows; ++i) {
      split(order[i], key, SUBSEP); drawing = key[1]; n = key[2]; worst = ""
      split("arc corner square", patterns, " ")
      for (k = 1; k <= 3; ++k) {
        v = cell[drawing, n, patterns[k]]
        if (v == "failed" || v == "") worst = "failed"
        else if (worst != "failed" && (worst == "" || v + 0 > worst + 0)) worst = v
      }
      p = ((drawing, n) in peer) ? sprintf("%.1f", peer[drawing, n]) : "-"
      ratio = ((drawing, n) in peer && worst != "failed" && peer[drawing, n] > 0) ? sprintf("%.2f", worst / peer[drawing, n]) : "-"
      printf "| %s | %d | %s | %s | %s | %s | %s |\n", drawing, n, cell[drawing, n, "arc"], cell[drawing, n, "corner"], cell[drawing, n, "square"], p, ratio
      if (!(drawing in first)) { first[drawing] = n; drawings[++kinds] = drawing }
      last[drawing] = n
    }
    print ""
    print "Per corner at 20,000 against 1,000 corners (flat is 1):"
    print ""
    print "| drawing | arc | corner | square |"
    print "|---|---:|---:|---:|"
    for (j = 1; j <= kinds; ++j) {
      d = drawings[j]
      line = "| " d
      for (k = 1; k <= 3; ++k) {
        a = cell[d, first[d], patterns[k]]; b = cell[d, last[d], patterns[k]]
        line = line " | " ((a + 0 > 0 && b != "failed") ? sprintf("%.2f", b / a) : "-")
      }
      print line " |"
    }
  }' "$scratch/batch.csv"

# Whole process on the 5000-corner plate (1250 pockets): kerfline-dxf (Python, ezdxf, the engine;
# reading and writing the DXF) against node running maker.js (reading the same pockets as JSON,
# dogboning, writing its DXF), and ezdxf alone reading and writing the plate, the least any run
# through ezdxf can take; wall time, the median of five.
/usr/bin/python3 bench/write_plate.py 5000 "$scratch/plate.dxf" "$scratch/plate.json"
tools/kerfline-dxf "$scratch/plate.dxf" --tool-diameter 3 --pattern corner -o "$scratch/warm.dxf" --jobs 1 >/dev/null
median_run() {
  local times=()
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 3p | awk '{printf "%.3f", $1 / 1e9}'
}
one=$(median_run tools/kerfline-dxf "$scratch/plate.dxf" --tool-diameter 3 --pattern corner -o "$scratch/out1.dxf" --jobs 1)
four=$(median_run tools/kerfline-dxf "$scratch/plate.dxf" --tool-diameter 3 --pattern corner -o "$scratch/out4.dxf" --jobs 4)
floor=$(median_run /usr/bin/python3 bench/dxf_round_trip.py "$scratch/plate.dxf" "$scratch/round-trip.dxf")
peer_process=-
if [ -e bench/peer/node_modules/makerjs ]; then
  peer_process=$(median_run node bench/peer/batch_peer.js --process "$scratch/plate.json" "$scratch/peer.dxf")
fi
echo
echo "Whole process, the 5000-corner plate (wall time, s, median of five):"
echo
echo "| run | s | / maker.js |"
echo "|---|---:|---:|"
for row in "kerfline-dxf --pattern corner --jobs 1=$one" "kerfline-dxf --pattern corner --jobs 4=$four" \
  "ezdxf alone: Python, import, the file read and written unchanged=$floor" "node maker.js chain.dogbone 1.5, DXF out=$peer_process"; do
  what="${row%=*}"; seconds="${row##*=}"
  awk -v w="$what" -v s="$seconds" -v p="$peer_process" 'BEGIN {
    r = (p != "-" && p + 0 > 0 && s != "-") ? sprintf("%.2f", s / p) : "-"; printf "| %s | %s | %s |\n", w, s, r }'
done
