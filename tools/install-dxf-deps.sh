#!/usr/bin/env bash
# Installs the Debian packages kerfline-dxf needs beyond the build's own (tools/install-deps.sh):
# ezdxf for reading and writing DXF, pybind11 and the Python headers for the engine module,
# tqdm for the progress bar of long runs, pytest and shapely for its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

packages=(python3 python3-dev pybind11-dev python3-ezdxf python3-tqdm python3-pytest python3-shapely)
tools/apt-install-missing.sh "${packages[@]}"
