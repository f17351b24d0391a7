#!/usr/bin/env bash
# Draws the pattern dialog's illustrations again from the plug-in's geometry into dialog/bitmaps/:
#   tools/make-bitmaps.sh [--png DIR]   (--png also writes PNG copies into DIR for viewing)
# The test bitmaps_current fails until the files written here are committed.
# KERFLINE_BUILD_DIR chooses the build folder (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${KERFLINE_BUILD_DIR:-build/release}"
tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERFLINE_TESTS=OFF >/dev/null
if ! cmake --build "$build" --target make-bitmaps >"$build/build-bitmaps.log" 2>&1; then
  cat "$build/build-bitmaps.log" >&2
  exit 1
fi
"$build/tools/make-bitmaps" "$@" dialog/bitmaps
echo "written: dialog/bitmaps/pattern-{1,2,3,5,6,7,9}.bmp" >&2
