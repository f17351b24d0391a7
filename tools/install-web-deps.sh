#!/usr/bin/env bash
# Installs what the web page's build and its browser tests need, when missing: Debian's
# emscripten, chromium, Node.js and npm, and ezdxf (the page's DXF layer, and the tests' reader),
# through apt (root or sudo); then the page's npm packages exactly as web/package-lock.json pins
# them (npm ci, no install scripts).
set -euo pipefail
cd "$(dirname "$0")/.."

# Nanum Gothic and fontTools (with brotli for WOFF2) make the page's Korean font subset; ezdxf
# is the page's DXF layer, run in Pyodide.
packages=(cmake ninja-build nlohmann-json3-dev emscripten chromium fonts-nanum python3-fonttools python3-brotli
          python3-ezdxf)
# A Node.js or npm that came from elsewhere than Debian's packages serves as well.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
tools/apt-install-missing.sh "${packages[@]}"

# npm ci again only when the lock file changed since the last install.
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  npm ci --prefix web --ignore-scripts --no-audit --no-fund >&2
fi
