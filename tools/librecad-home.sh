#!/usr/bin/env bash
# Puts the Kerfline plug-in into HOME's ~/.librecad/plugins, where LibreCAD loads a user's
# plug-ins; a HOME without LibreCAD settings also gets the first start's welcome dialog (a
# modal box that would wait for a person) switched off.
#   tools/librecad-home.sh HOME PLUGIN.so
set -euo pipefail
home=$1 plugin=$2
mkdir -p "$home/.librecad/plugins"
cp "$plugin" "$home/.librecad/plugins/libkerfline.so"
conf="$home/.config/LibreCAD/LibreCAD.conf"
if [ ! -e "$conf" ]; then
  mkdir -p "$(dirname "$conf")"
  printf '[Startup]\nFirstLoad=0\n' > "$conf"
fi
