#!/usr/bin/env bash
# Builds the LibreCAD plug-in and runs its tests in Debian's LibreCAD, offscreen (part of
# tools/run-tests.sh); the pictures of the sessions go to build/librecad/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-librecad-deps.sh
tools/build-librecad-plugin.sh >/dev/null
/usr/bin/python3 -m pytest -q -p no:cacheprovider tests/librecad
