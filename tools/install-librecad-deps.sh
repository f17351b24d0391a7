#!/usr/bin/env bash
# Installs what the LibreCAD plug-in needs beyond the build's own packages (tools/install-deps.sh):
# Debian's LibreCAD, Qt 5's headers for the plug-in, apt's source tools for LibreCAD's plug-in
# headers (tools/librecad-headers.sh), and ezdxf and pytest for the tests with the real program.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
packages=(librecad qtbase5-dev dpkg-dev debian-archive-keyring python3-ezdxf python3-pytest)
tools/apt-install-missing.sh "${packages[@]}"
