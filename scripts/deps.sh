#!/usr/bin/env bash
# scripts/deps.sh [--test]
# Installs, through apt-get, the Debian 12 packages the calculator needs to be
# built and run (scripts/run.sh); with --test also those its tests need
# (scripts/test.sh). Packages already present are left alone, so a second
# run costs a few dpkg queries only.
set -euo pipefail

# Building: the compiler, CMake with Ninja, Qt, and rsvg-convert, which
# renders the menu icons from their drawing. Running: Qt's Russian dialog
# texts, the cost sheet's fonts and xdg-open, which hands the sheet, the
# letter and the site to the desktop.
packages=(
  build-essential cmake ninja-build pkg-config qt6-base-dev libfontconfig-dev librsvg2-bin
  qt6-translations-l10n fonts-liberation2 xdg-utils
)

# Testing: GoogleTest and Google Benchmark; Xvfb and xdotool for the window
# driven through a real display, and xcb-damage for timing its first frame
# (bench/startup); clang's libFuzzer and valgrind; Chromium for
# the cost sheet; dpkg-dev, lintian, appstream, desktop-file-utils and
# python3-debian for the package and its metadata; file and ImageMagick to
# look at what was built; MinGW-w64, Wine and GoogleTest's sources for the
# engine's tests built for Windows.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool libxcb-damage0-dev
  clang libclang-rt-14-dev valgrind
  chromium
  dpkg-dev lintian appstream desktop-file-utils python3-debian
  file imagemagick
  g++-mingw-w64-x86-64-posix wine64 googletest
)

# The window read by a screen reader's library over a private accessibility bus.
test_packages+=(dbus-daemon dbus-bin at-spi2-core python3-pyatspi)

case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: scripts/deps.sh [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run as root or install sudo: the packages ${missing[*]} are missing." >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
