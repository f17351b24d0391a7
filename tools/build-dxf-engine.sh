#!/usr/bin/env bash
# Builds the batch engine's Python module (kerfline._engine) into build/dxf (or
# $KERFLINE_DXF_BUILD), optimised and without sanitizers, so that Debian's own Python can load it.
#   tools/build-dxf-engine.sh [--if-missing]
# Runs at once (several first runs of tools/kerfline-dxf) take turns on a lock: one builds, the
# others wait; with --if-missing they then find the module built and do nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KERFLINE_DXF_BUILD:-build/dxf}"
mkdir -p "$build"
exec 9>"$build/.build-lock"
flock 9
# Written once the module is complete: tools/kerfline-dxf loads nothing before it is there.
ready="$build/.engine-built"
if [ "${1:-}" = --if-missing ] && [ -e "$ready" ]; then
  exit 0
fi
rm -f "$ready"
tools/install-dxf-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERFLINE_PYTHON=ON -DKERFLINE_TESTS=OFF \
      -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$build" --target kerfline_engine >/dev/null
touch "$ready"
