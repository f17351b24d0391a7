#!/usr/bin/env bash
# Plays a session script (kerfline-sim's language) into Debian's LibreCAD with the Kerfline
# plug-in, offscreen and with a fresh HOME: LibreCAD opens the drawing, the script's events go
# in through LibreCAD's own input paths, the drawing is saved as OUT.dxf through Save As, the
# window's picture is written when asked, and LibreCAD ends. It never runs longer than
# KERFLINE_LIBRECAD_TIME_LIMIT seconds (60). The transcript goes to standard output.
#   tools/librecad-session.sh DRAWING.dxf SESSION OUT.dxf [--then DRAWING2.dxf OUT2.dxf]...
#                             [--screenshot PNG] [--undo] [--clicks]
# --then: the script's next `drawing` line saves the drawing done as OUT.dxf and opens
# DRAWING2.dxf through File > Open, saved as OUT2.dxf in its turn (its picture PNG's NAME-2.png).
# --undo: Edit > Undo once after the script, before the save. --clicks: picks, points and
# picked dimensions as mouse clicks in the view (at the pixel nearest to the point) instead of
# typed coordinates.
set -euo pipefail
usage="usage: tools/librecad-session.sh DRAWING.dxf SESSION OUT.dxf [--then DRAWING2.dxf OUT2.dxf]... [--screenshot PNG] [--undo] [--clicks]"
[ $# -ge 3 ] || { echo "$usage" >&2; exit 2; }
drawing=$(realpath "$1") session=$(realpath "$2") out=$(realpath -m "$3")
shift 3
screenshot="" undo=0 clicks=0 then="" outs=("$out")
while [ $# -gt 0 ]; do
  case $1 in
    --then)
      [ $# -ge 3 ] || { echo "$usage" >&2; exit 2; }
      [ -f "$2" ] || { echo "librecad-session: no drawing $2" >&2; exit 2; }
      then+="$(realpath "$2")"$'\n'"$(realpath -m "$3")"$'\n'
      outs+=("$(realpath -m "$3")")
      shift 3 ;;
    --screenshot) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; screenshot=$(realpath -m "$2"); shift 2 ;;
    --undo) undo=1; shift ;;
    --clicks) clicks=1; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
[ -f "$drawing" ] || { echo "librecad-session: no drawing $drawing" >&2; exit 2; }
[ -f "$session" ] || { echo "librecad-session: no session script $session" >&2; exit 2; }
cd "$(dirname "$0")/.."
if [ -z "${KERFLINE_LIBRECAD_PLUGIN:-}" ]; then
  tools/install-librecad-deps.sh
  plugin=$(tools/build-librecad-plugin.sh)
else
  plugin=$KERFLINE_LIBRECAD_PLUGIN  # built already (the tests)
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
tools/librecad-home.sh "$home" "$plugin"
rm -f "${outs[@]}"
status=0
env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home" \
  QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 KERFLINE_SETTINGS_FILE="$home/kerfline-settings.txt" \
  KERFLINE_LIBRECAD_SESSION="$session" KERFLINE_LIBRECAD_SAVE="$out" KERFLINE_LIBRECAD_SCREENSHOT="$screenshot" KERFLINE_LIBRECAD_UNDO="$undo" KERFLINE_LIBRECAD_CLICKS="$clicks" \
  KERFLINE_LIBRECAD_THEN="$then" \
  timeout --kill-after=5 "${KERFLINE_LIBRECAD_TIME_LIMIT:-60}" librecad "$drawing" 2> >(grep -v '^$' >&2) || status=$?
if [ "$status" = 124 ] || [ "$status" = 137 ]; then
  echo "librecad-session: LibreCAD did not finish within ${KERFLINE_LIBRECAD_TIME_LIMIT:-60} s" >&2
  exit 3
fi
for saved in "${outs[@]}"; do
  [ -f "$saved" ] || { echo "librecad-session: LibreCAD saved no $saved (exit status $status)" >&2; exit 1; }
done
