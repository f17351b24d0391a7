#!/usr/bin/env bash
# Builds the web page with emscripten: the plug-in, the simulated host and the page's C API as
# WebAssembly, with the page's static files, into build/web/ (CMake's own files in
# build/web-cmake/).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-web-deps.sh
# Debian's emscripten runs its JavaScript parts on the system's Node.js with Debian's own modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# The system's emscripten cache is written on first use; elsewhere a user gets one of their own.
if [ -z "${EM_CACHE:-}" ] && [ ! -w /usr/share/emscripten/cache ]; then
  export EM_CACHE="$PWD/build/emscripten-cache"
fi
emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DKERFLINE_WEB_OUTPUT="$PWD/build/web" >/dev/null
cmake --build build/web-cmake
