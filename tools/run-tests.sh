#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKERFLINE_SANITIZE=ON >/dev/null
cmake --build build/sanitize
ctest --test-dir build/sanitize --output-on-failure -j "$(nproc)"
# kerfline-dxf: the batch engine's Python module (optimised, without sanitizers, so that Debian's
# Python loads it) and the tests of the DXF layer and the command line.
tools/build-dxf-engine.sh
/usr/bin/python3 -m pytest -q -p no:cacheprovider tests/dxf
# What the reliability tests covered (their own output is shown only when they fail).
tools/reliability-figures.sh build/sanitize/tests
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
