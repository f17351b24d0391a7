#!/usr/bin/env bash
# Installs Debian's LibreCAD and what the build needs, builds the Kerfline plug-in against the
# installed LibreCAD's headers, puts it where LibreCAD loads a user's plug-ins and starts
# LibreCAD on the drawing:
#   tools/run-librecad.sh [DRAWING.dxf]     (examples/bracket.dxf by default)
# KERFLINE_LIBRECAD_HOME gives another HOME (a fresh one gets the first start's welcome dialog
# switched off); the command is Plugins > Kerfline.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
drawing=$(realpath "${1:-$root/examples/bracket.dxf}")
cd "$root"
tools/install-librecad-deps.sh
plugin=$(tools/build-librecad-plugin.sh)
home=${KERFLINE_LIBRECAD_HOME:-$HOME}
tools/librecad-home.sh "$home" "$plugin"
echo "LibreCAD with Kerfline (Plugins > Kerfline) on $drawing" >&2
HOME="$home" exec librecad "$drawing"
