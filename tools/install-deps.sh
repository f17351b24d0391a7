#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the pictures need, when missing.
set -euo pipefail

packages=(cmake ninja-build g++ make libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev
          librsvg2-bin libcairo2-dev clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
