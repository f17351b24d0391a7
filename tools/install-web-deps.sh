#!/usr/bin/env bash
# Installs what the web page's build and its browser tests need, when missing: Debian's
# emscripten, chromium, Node.js and npm (through apt; root or sudo), then the page's npm
# packages exactly as web/package-lock.json pins them (npm ci, no install scripts).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build nlohmann-json3-dev emscripten chromium)
# A Node.js or npm that came from elsewhere than Debian's packages serves as well.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm ci again only when the lock file changed since the last install.
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  npm ci --prefix web --ignore-scripts --no-audit --no-fund >&2
fi
