#!/usr/bin/env bash
# Builds the batch engine's Python module (kerfline._engine) into build/dxf, optimised and
# without sanitizers, so that Debian's own Python can load it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-dxf-deps.sh
cmake -S . -B build/dxf -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERFLINE_PYTHON=ON -DKERFLINE_TESTS=OFF \
      -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build build/dxf --target kerfline_engine >/dev/null
