#!/usr/bin/env bash
# scripts/qt-windows.sh
# Makes sure a static Qt for 64-bit Windows is ready and prints its prefix as
# the last line. It is qtbase (Core, Gui, Widgets, Test, the Windows platform
# plug-in and the Windows styles) from Debian's own qt6-base source package,
# of the same version as the host Qt tools (qt6-base-dev-tools) that stand in
# for Qt's own moc, rcc and uic, built by Debian's MinGW-w64 GCC with POSIX
# threads through the project's toolchain file.
#
# The installed prefix is cached in $NEWSPAPER_QT_CACHE (by default
# /var/cache/newspaper-cost), in a folder named by a key made of the source
# package's version, the compiler's version, this configure line and the
# toolchain file. A second run with the same key builds nothing; a new key
# builds a new prefix beside the old ones. The build takes about 6 minutes on
# 8 cores and 25 on 2; nothing of it is written into the work tree.
#
# The sources come through a private apt source list of the same archive as
# the system's own (deb-src lines), with lists of their own: the system's apt
# configuration is not changed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cache=${NEWSPAPER_QT_CACHE:-/var/cache/newspaper-cost}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32

need() { command -v "$1" >/dev/null || { echo "qt-windows: $1 is missing (scripts/deps.sh --test installs it)" >&2; exit 2; }; }
need "$triplet-g++-posix"
need dpkg-source
need ninja

# The host tools fix the version: Qt's cross build needs host tools of its
# own version.
version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools 2>/dev/null || true)
[ -n "$version" ] || { echo "qt-windows: qt6-base-dev-tools is not installed" >&2; exit 2; }
compiler=$("$triplet-g++-posix" -dumpfullversion)

# Core, Gui, Widgets and Test; what the window does not use is left out to
# keep the build short. Tablet events are off because Debian's tarball lacks
# the wintab headers that the Windows plug-in includes with them.
configure_args=(
  -release -static -opensource -confirm-license
  -xplatform win32-g++
  -nomake examples -nomake tests
  -no-feature-tabletevent
  -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-dbus
  -no-opengl
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
)

key_text=$(printf '%s\n' "qt6-base $version" "mingw g++ $compiler" "${configure_args[*]}"; cat "$toolchain")
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix=$cache/qt-$version-mingw-$key
prefix=${prefix//+/_}

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then  # another run built it meanwhile
  echo "$prefix"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qt-windows.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "qt-windows: building Qt $version for Windows (key $key); this takes a while" >&2
start=$(date +%s)

# A private source list: the system's deb lines turned into deb-src lines.
apt_dir=$work/apt
download=$work/download
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$download"
# apt downloads as its own unprivileged user where there is one.
if id _apt >/dev/null 2>&1; then
  chmod 755 "$work"
  chown -R _apt "$apt_dir/lists" "$download"
fi
sources=$apt_dir/sources.list
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f"
done >"$sources"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
done
apt_opts=(
  -o Dir::Etc::SourceList="$sources"
  -o Dir::Etc::SourceParts="$apt_dir/parts"
  -o Dir::State::Lists="$apt_dir/lists"
)
apt-get "${apt_opts[@]}" update -qq
(cd "$download" && apt-get "${apt_opts[@]}" source -qq "qt6-base=$version" >/dev/null)
src=$(find "$download" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -d "$src" ] || { echo "qt-windows: the source of qt6-base $version was not unpacked" >&2; exit 1; }

mkdir -p "$work/build"
(
  cd "$work/build"
  "$src/configure" -prefix "$prefix" "${configure_args[@]}" -qt-host-path /usr \
    -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  cmake --build . --parallel "$(nproc)"
  rm -rf "$prefix"
  cmake --install .
) >"$work/build.log" 2>&1 || {
  tail -n 60 "$work/build.log" >&2
  echo "qt-windows: the build failed (the log's end is above)" >&2
  exit 1
}
printf '%s\n' "$key_text" >"$prefix/.key"
touch "$prefix/.complete"
echo "qt-windows: built in $(($(date +%s) - start)) s" >&2
echo "$prefix"
