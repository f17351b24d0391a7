#!/usr/bin/env bash
# Makes HOME ready for LibreCAD with the Kerfline plug-in: the plug-in in ~/.librecad/plugins,
# where LibreCAD loads a user's plug-ins, and the welcome dialog of a first start switched off.
#   tools/librecad-home.sh HOME PLUGIN.so
set -euo pipefail
home=$1 plugin=$2
mkdir -p "$home/.librecad/plugins" "$home/.config/LibreCAD"
cp "$plugin" "$home/.librecad/plugins/libkerfline.so"
conf="$home/.config/LibreCAD/LibreCAD.conf"
if ! grep -q '^FirstLoad=' "$conf" 2>/dev/null; then
  printf '[Startup]\nFirstLoad=0\n' >> "$conf"
fi
