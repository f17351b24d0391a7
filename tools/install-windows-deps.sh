#!/usr/bin/env bash
# Installs what the Windows build and its tests need, when missing: the mingw-w64 cross compiler
# (the -posix thread model, which GoogleTest's std::mutex needs) and Wine to run the results;
# for the dialog's screenshot a virtual X screen, ImageMagick and a font with Hangul.
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev wine wine64 fonts-wine googletest
          nlohmann-json3-dev xvfb imagemagick fonts-nanum)
"$(dirname "$0")/apt-install-missing.sh" "${packages[@]}"
