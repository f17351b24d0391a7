#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the pictures need, when missing.
set -euo pipefail

packages=(cmake ninja-build g++ make libgtest-dev libgmock-dev googletest libbenchmark-dev nlohmann-json3-dev
          librsvg2-bin libcairo2-dev clang libclang-rt-14-dev)
"$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
