#!/usr/bin/env bash
# scripts/deps.sh [--test | --windows | --web]
# Installs, through apt-get, the Debian 12 packages the calculator needs to be
# built and run (scripts/run.sh); with --test also those its tests need
# (scripts/test.sh); with --windows only those that build the Windows program
# and its installer (scripts/windows.sh), with --web only those that build and
# serve the web page (scripts/web.sh); --test installs both sets as well, and
# the page's test driver from npm (web/tests/package-lock.json).
# Packages already present are left alone, so a second run costs a few dpkg
# queries only.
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
# driven through a real display, xcb-damage for timing its first frame
# (bench/startup) and xcb-xtest with it for the probe that presses the
# window's keys (bench/window); clang's libFuzzer and valgrind; Chromium for
# the cost sheet; dpkg-dev, lintian, appstream, desktop-file-utils and
# python3-debian for the package and its metadata; file and ImageMagick to
# look at what was built; GoogleTest's sources for the engine's tests built
# for Windows (with the Windows set below).
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool libxcb-damage0-dev libxcb-xtest0-dev
  clang libclang-rt-14-dev valgrind
  chromium
  dpkg-dev lintian appstream desktop-file-utils python3-debian
  file imagemagick
  googletest
)

# The Windows program and its installer: MinGW-w64 with POSIX threads, Wine
# (the build runs one of its tools), NSIS's makensis, and for the static Qt
# that scripts/qt-windows.sh builds from Debian's qt6-base source the host's
# Qt tools of the same version, dpkg-source and xz. The program carries Qt's
# Russian texts and the window's fonts; rsvg-convert and icoutils' icotool
# make its icon.
windows_packages=(
  cmake ninja-build
  g++-mingw-w64-x86-64-posix wine64 nsis
  qt6-base-dev-tools qt6-base-dev qt6-translations-l10n fonts-liberation2
  librsvg2-bin icoutils dpkg-dev xz-utils
)

# The window read by a screen reader's library over a private accessibility bus.
test_packages+=(dbus-daemon dbus-bin at-spi2-core python3-pyatspi)
# The window heard through the screen reader itself, Orca, with openbox as the
# window manager it expects.
test_packages+=(orca openbox)

# xcb's own headers: the window's close request sent as a window manager sends
# it (e2e.window.Closing/CloseDuringSave).
test_packages+=(libxcb1-dev)
# xprop, which reads the decorations openbox gives the window on a scaled
# screen (e2e.window.Screens/FramedOnAScaledScreen); unshare(1), which gives
# Orca a PID namespace of its own, comes with util-linux, always there.
test_packages+=(x11-utils)

# Qt's GTK theme plug-in: the window on GNOME's dark theme (e2e.window.DarkDesktop).
test_packages+=(qt6-gtk-platformtheme)

# The web page: the engine built for wasm32 by clang 19 with lld, wasi-libc
# and libc++ for wasm32 (clang 19's libc++ is the first with the ranges the
# engine uses; bookworm's main archive has it), and Node.js, which serves the
# page (web/serve.mjs) and runs its tests. The tests drive Debian's chromium
# (in the test set above) with playwright-core, which npm installs below.
web_packages=(
  cmake ninja-build
  clang-19 lld-19 libc++-19-dev-wasm32 libclang-rt-19-dev-wasm32 wasi-libc
  nodejs
)
# Debian's npm, unless the Node.js installed brings its own.
command -v npm >/dev/null || web_packages+=(npm)

npm_tests=0
case "${1:-}" in
  "") ;;
  --test) packages+=("${test_packages[@]}" "${windows_packages[@]}" "${web_packages[@]}"); npm_tests=1 ;;
  --windows) packages=("${windows_packages[@]}") ;;
  --web) packages=("${web_packages[@]}") ;;
  *) echo "usage: scripts/deps.sh [--test | --windows | --web]" >&2; exit 2 ;;
esac

# playwright-core as its lock file pins it; never a browser of its own.
install_npm_tests() {
  local dir
  dir="$(dirname "$0")/../web/tests"
  if ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.installed-lock.json" 2>/dev/null; then
    (cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts &&
      cp package-lock.json node_modules/.installed-lock.json)
  fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  [ "$npm_tests" = 1 ] && install_npm_tests
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Run as root or install sudo: the packages ${missing[*]} are missing." >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
[ "$npm_tests" = 1 ] && install_npm_tests
exit 0
