#!/usr/bin/env bash
# scripts/windows.sh
# Builds the calculator for 64-bit Windows and its installer, on Debian 12:
# installs what is missing (scripts/deps.sh --windows), makes sure the static
# Qt for Windows is there (scripts/qt-windows.sh, cached; its first build
# takes minutes), builds the program alone in build/windows (preset windows:
# MinGW-w64, no tests) and the installer, and prints the installer's absolute
# path as the last line of its output.
#
# One build step runs a tool of the build under Wine (the window icon's
# pixels); Wine gets a throw-away prefix, stopped and removed however the
# script ends.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh --windows
qt=$(bash scripts/qt-windows.sh | tail -n 1)

wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine64" ] || { echo "windows: wine64 is not installed (apt-get install wine64)" >&2; exit 2; }
wineserver=$(command -v wineserver || echo "$(dirname "$wine64")/wineserver")

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/newspaper-wine.XXXXXX")
export WINEPREFIX
cleanup() {
  # The prefix is set up only when a step runs Wine; stopping a server that
  # never started does nothing.
  "$wineserver" -k >/dev/null 2>&1 || true
  timeout 30 "$wineserver" -w >/dev/null 2>&1 || true
  # Debian's Wine keeps the server's socket in a folder of its own under
  # $TMPDIR, named in the prefix's file "wineserver"; it outlives the prefix.
  local server_dir
  server_dir=$(cat "$WINEPREFIX/wineserver" 2>/dev/null || true)
  if [[ $server_dir =~ ^wine-[A-Za-z0-9]{6}$ ]]; then
    rm -rf "${TMPDIR:-/tmp}/$server_dir"
  fi
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

cmake --preset windows -DNEWSPAPER_QT_WINDOWS="$qt"
cmake --build --preset windows -j "$(nproc)" --target all windows-installer

# The build names its installer (packaging/windows/CMakeLists.txt).
installer=$(cat build/windows/windows-installer.txt)
[ -f "$installer" ] || { echo "windows: the build made no installer $installer" >&2; exit 1; }
echo "$installer"
