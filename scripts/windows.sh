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
# pixels), in the throw-away prefix of scripts/wine-scratch.sh, as the test
# command's Windows stage does.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh --windows
qt=$(bash scripts/qt-windows.sh | tail -n 1)

source scripts/wine-scratch.sh

cmake --preset windows -DNEWSPAPER_QT_WINDOWS="$qt"
cmake --build --preset windows -j "$(nproc)" --target all windows-installer

# The build names its installer (packaging/windows/CMakeLists.txt).
installer=$(cat build/windows/windows-installer.txt)
[ -f "$installer" ] || { echo "windows: the build made no installer $installer" >&2; exit 1; }
echo "$installer"
