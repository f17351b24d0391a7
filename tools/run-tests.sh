#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, in Debug and optimised
# (RelWithDebInfo), and runs every test in both.
#   --quick  the daily loop: the Debug sanitizer build and its tests only, the random sessions on
#            a short budget and without the exhaustive host-failure sweep (CI runs everything)
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: tools/run-tests.sh [--quick]" >&2; exit 2 ;;
esac
tools/install-deps.sh
# The benchmarks are built too (not run: timings on shared machines say nothing), so that a
# change of the plug-in's calls cannot leave them broken.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKERFLINE_SANITIZE=ON -DKERFLINE_BENCHMARKS=ON >/dev/null
cmake --build build/sanitize
if [ "$quick" = 1 ]; then
  KERFLINE_RANDOM_SECONDS="${KERFLINE_RANDOM_SECONDS:-3}" \
    ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)" -E '^FailureSweep\.'
  exit 0
fi
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)"
# kerfline-dxf: the batch engine's Python module (optimised, without sanitizers, so that Debian's
# Python loads it) and the tests of the DXF layer and the command line.
tools/build-dxf-engine.sh
/usr/bin/python3 -m pytest -q -p no:cacheprovider tests/dxf
# What the reliability tests covered (their own output is shown only when they fail).
tools/reliability-figures.sh build/sanitize/tests
# The same sources optimised, still with the sanitizers: the optimiser finds warnings (and
# undefined behaviour) that a Debug build hides. The random sessions get a shorter budget here.
cmake -S . -B build/sanitize-optimised -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERFLINE_SANITIZE=ON >/dev/null
cmake --build build/sanitize-optimised
KERFLINE_RANDOM_SECONDS="${KERFLINE_OPTIMISED_RANDOM_SECONDS:-5}" \
  ctest --test-dir build/sanitize-optimised --output-on-failure -j "$(nproc)"
# The LibreCAD plug-in in the real LibreCAD (KERFLINE_LIBRECAD_TESTS=0 leaves it out).
if [ "${KERFLINE_LIBRECAD_TESTS:-1}" != 0 ]; then
  tools/run-librecad-tests.sh
fi
# The web page, built with emscripten and driven in a real browser (KERFLINE_WEB_TESTS=0 leaves it out).
if [ "${KERFLINE_WEB_TESTS:-1}" != 0 ]; then
  tools/run-web-tests.sh
fi
# Then the Windows build under Wine (KERFLINE_WINDOWS_TESTS=0 leaves it out, e.g. without Wine).
if [ "${KERFLINE_WINDOWS_TESTS:-1}" != 0 ]; then
  tools/run-windows-tests.sh
fi
# Last, coverage-guided fuzzing of the runner's input files and the settings store (clang only).
if command -v clang++ >/dev/null; then
  tools/run-fuzzers.sh
fi
