#!/usr/bin/env bash
# A screenshot of the pattern dialog as Kerfline.dll shows it, with the arc overcut selected:
# the Windows session runner opens the dialog through the DLL under Wine on a virtual X screen
# (Xvfb), and the screen is captured into BUILD/dialog-screenshot.png.
#   tools/windows-dialog-screenshot.sh [BUILD]   (default build/windows, built already)
# The Korean texts need a font with Hangul: NanumGothic is linked behind the dialog fonts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
build=$(cd "$build" && pwd)
runner="$build/bin/kerfline-sim.exe"
font=/usr/share/fonts/truetype/nanum/NanumGothic.ttf
for need in "$runner" "$font"; do
  [ -e "$need" ] || { echo "missing $need (tools/install-windows-deps.sh, then build $build)" >&2; exit 1; }
done

work="$build/dialog-screenshot"
rm -rf "$work"
mkdir -p "$work"
log="$work/screenshot.log"
: >"$log"
out="$build/dialog-screenshot.png"
rm -f "$out"

# A prefix of its own with Wine's X11 driver (the test prefix uses the null driver).
export WINEPREFIX="$work/wineprefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
unset WAYLAND_DISPLAY

xvfb_pid=""
runner_pid=""
cleanup() {
  [ -n "$runner_pid" ] && kill "$runner_pid" 2>/dev/null || true
  timeout 60 wineserver -k </dev/null >>"$log" 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work/display" "$WINEPREFIX"  # several hundred megabytes, made afresh each time
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the file.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" </dev/null >>"$log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start; see $log" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

timeout 30 wineserver -p </dev/null >>"$log" 2>&1
timeout 180 wine wineboot --init </dev/null >>"$log" 2>&1 || { echo "no Wine prefix; see $log" >&2; exit 1; }

# NanumGothic in the prefix's fonts, linked behind every font a dialog may ask for; Wine draws
# the caption itself (no window manager runs on the virtual screen).
cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
# Wine's own Marlett draws the caption's close box.
[ -e /usr/share/wine/fonts/marlett.ttf ] && cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
links='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for name in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Microsoft Sans Serif"; do
  timeout 60 wine reg add "$links" /v "$name" /t REG_MULTI_SZ /d "NanumGothic.ttf,NanumGothic" /f </dev/null >>"$log" 2>&1
done
timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >>"$log" 2>&1

# The first step's end button opens the dialog, which then waits for its user.
cp examples/rectangle.json "$work/"
cat >"$work/open-dialog.session" <<'EOF'
setting mMainItemNo 1
drawing rectangle.json
start
end
EOF
timeout 120 wine "$runner" "$work/open-dialog.session" </dev/null >>"$log" 2>&1 &
runner_pid=$!

# Captured once two captures in a row show the same non-black screen (the dialog painted).
previous=""
for _ in $(seq 120); do
  sleep 0.5
  import -window root "$work/screen.png" >>"$log" 2>&1 || continue
  mean=$(convert "$work/screen.png" -format '%[fx:mean]' info: 2>>"$log" || echo 0)
  if [ "$mean" != 0 ] && [ "$mean" = "$previous" ]; then
    # Only the dialog: the screen's black around it trimmed away.
    convert "$work/screen.png" -bordercolor black -border 1 -trim +repage "$out" >>"$log" 2>&1
    size=$(convert "$out" -format '%w %h' info: 2>>"$log" || echo "0 0")
    read -r width height <<<"$size"
    if [ "$width" -lt 300 ] || [ "$height" -lt 400 ]; then
      echo "the capture ($width x $height) is not the whole dialog; see $work/screen.png" >&2
      exit 1
    fi
    echo "$out"
    exit 0
  fi
  previous=$mean
done
echo "the dialog did not show; see $log" >&2
exit 1
