#!/usr/bin/env bash
# Installs the Debian packages kerfline-dxf needs beyond the build's own (tools/install-deps.sh):
# ezdxf for reading and writing DXF, pybind11 and the Python headers for the engine module,
# pytest and shapely for its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

packages=(python3 python3-dev pybind11-dev python3-ezdxf python3-pytest python3-shapely)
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
