#!/usr/bin/env bash
# Runs a session of the command on an example drawing and writes its picture and drawing:
#   tools/run-example.sh [SESSION]   (default examples/arc-relief.session)
# Output goes to out/NAME.svg, out/NAME.png and out/NAME.json; settings to out/settings.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
session="${1:-examples/arc-relief.session}"
name="$(basename "$session" .session)"
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERFLINE_TESTS=OFF >/dev/null
if ! cmake --build build/release --target kerfline-sim >build/release/build.log 2>&1; then
  cat build/release/build.log >&2
  exit 1
fi
mkdir -p out
rm -f out/settings.txt
build/release/tools/kerfline-sim --settings out/settings.txt --json "out/$name.json" --svg "out/$name.svg" \
  --png "out/$name.png" "$session"
echo "picture: out/$name.svg, out/$name.png; drawing: out/$name.json" >&2
