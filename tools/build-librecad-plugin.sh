#!/usr/bin/env bash
# Builds the LibreCAD plug-in (build/librecad/) against the plug-in headers of the installed
# LibreCAD and prints the module's path.
set -euo pipefail
cd "$(dirname "$0")/.."
read -r headers version < <(tools/librecad-headers.sh)
cmake -S . -B build/librecad -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKERFLINE_LIBRECAD=ON \
  -DKERFLINE_TESTS=OFF -DKERFLINE_LIBRECAD_HEADERS="$headers" -DKERFLINE_LIBRECAD_VERSION="$version" >/dev/null
cmake --build build/librecad -j"${KERFLINE_JOBS:-4}" --target kerfline_librecad kerfline-sim >&2
echo "$PWD/build/librecad/librecad/libkerfline.so"
