#!/usr/bin/env bash
# Builds the Windows plug-in (Kerfline.dll), the simulated host (OrvLib.dll), the Windows session
# runner and the tests with mingw-w64, and runs the tests under Wine in a fresh prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-windows-deps.sh

build=${KERFLINE_WINDOWS_BUILD:-build/windows}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build"

# One fresh prefix per run. No Mono or Gecko installer, no Wine chatter, no X display.
export WINEPREFIX="$PWD/$build/wineprefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
log="$build/wine.log"
: >"$log"

# Wine's services outlive the program that started them: every Wine step gets its streams from
# and to the log, never the caller's pipes, and the server is stopped whatever happens.
stop_wine() { timeout 60 wineserver -k </dev/null >>"$log" 2>&1 || true; }
trap stop_wine EXIT
timeout 30 wineserver -p </dev/null >>"$log" 2>&1
if ! timeout 180 wine wineboot --init </dev/null >>"$log" 2>&1; then
  echo "the Wine prefix could not be made; see $log" >&2
  exit 1
fi
# Wine's null display driver: real windows, dialogs and controls without an X server. The
# desktop that wineboot started has no driver; a new server starts one that has.
timeout 60 wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >>"$log" 2>&1
stop_wine
timeout 30 wineserver -p </dev/null >>"$log" 2>&1
timeout 120 wine wineboot </dev/null >>"$log" 2>&1  # the services again, their streams in the log

# The pattern dialog as Kerfline.dll shows it, captured on a virtual X screen (a prefix and a
# server of its own); first, so that CTest's summary closes the output.
status=0
if ! timeout 300 tools/windows-dialog-screenshot.sh "$build" </dev/null; then
  echo "no dialog screenshot; see $build/dialog-screenshot/screenshot.log" >&2
  status=1
fi

# The tests' own output goes through ctest; each test has its own time limit as well.
timeout 900 ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)" </dev/null || status=$?
exit "$status"
