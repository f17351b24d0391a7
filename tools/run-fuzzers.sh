#!/usr/bin/env bash
# Coverage-guided fuzzing with libFuzzer (clang): the session-script reading of the runner, the
# JSON drawing loader and the portable settings store's parser, each for a bounded time.
#   tools/run-fuzzers.sh [SECONDS]   seconds per target (default 30, or KERFLINE_FUZZ_SECONDS)
# Seeds are in fuzz/corpus/TARGET; what the fuzzer adds goes to BUILD/corpus/TARGET and is kept
# for the next run (BUILD: KERFLINE_FUZZ_BUILD, default build/fuzz). A crash, a hang or a
# sanitizer report fails the script; the input that caused it is left as BUILD/crash-* (replay:
# BUILD/fuzz/TARGET_fuzzer FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-${KERFLINE_FUZZ_SECONDS:-30}}"
build="${KERFLINE_FUZZ_BUILD:-build/fuzz}"
if ! command -v clang++ >/dev/null; then
  echo "run-fuzzers: clang++ not found, no fuzzing (Debian package clang)" >&2
  exit 0
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DKERFLINE_FUZZ=ON -DKERFLINE_TESTS=OFF >/dev/null
if ! cmake --build "$build" --target script_fuzzer drawing_fuzzer settings_fuzzer >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  exit 1
fi
# The script fuzzer's sessions name drawings relative to the working folder: examples/... .
for target in script drawing settings; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/$target.log"
  if ! "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$build/" -print_final_stats=1 "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "run-fuzzers: the $target fuzzer failed; its input is in $build/ (crash-*, timeout-*, oom-*)" >&2
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cover=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*' || echo "?")
  echo "fuzzing: $target, $seconds s, $runs inputs, coverage $cover edges, corpus $(ls "$corpus" | wc -l) files"
done
