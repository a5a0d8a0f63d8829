# Helpers shared by the installation checks.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

need_tool() {
  command -v "$1" >/dev/null || skip "$1 is not installed (package $2)"
}

# compare_lists WHAT EXPECTED ACTUAL: both newline-separated, order ignored.
compare_lists() {
  local what=$1 expected actual
  expected=$(printf '%s\n' "$2" | sed '/^$/d' | LC_ALL=C sort)
  actual=$(printf '%s\n' "$3" | sed '/^$/d' | LC_ALL=C sort)
  if [ "$expected" != "$actual" ]; then
    echo "FAIL: $what differ (- expected, + actual):" >&2
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") | grep '^[<>]' | sed 's/^</-/; s/^>/+/' >&2
    exit 1
  fi
}

# check_icon FILE SIZE: a PNG image of SIZE x SIZE pixels.
check_icon() {
  file -b "$1" | grep -q "^PNG image data, $2 x $2," || fail "$1 is not a $2 x $2 PNG: $(file -b "$1")"
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_key() {
  sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$2"'=//p}' "$1" | head -n 1
}

# The sizes of the icon's PNGs in the hicolor theme.
icon_sizes=(16 22 24 32 48 64 128 256)

# check_desktop_entry PREFIX: the entry validates, its Exec names the
# installed program and its Icon names the installed icons, the drawing and
# a PNG of every size.
check_desktop_entry() {
  local prefix=$1 entry exec icon size drawing
  entry=$prefix/share/applications/newspaper-cost.desktop
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
  exec=$(desktop_key "$entry" Exec)
  exec=${exec%% *}
  [ -x "$prefix/bin/$exec" ] || fail "Exec=$exec in the desktop entry is not an installed program in $prefix/bin"
  icon=$(desktop_key "$entry" Icon)
  for size in "${icon_sizes[@]}"; do
    check_icon "$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png" "$size"
  done
  drawing=$prefix/share/icons/hicolor/scalable/apps/$icon.svg
  file -b "$drawing" | grep -q '^SVG Scalable Vector Graphics image' \
    || fail "$drawing is not an SVG drawing: $(file -b "$drawing")"
}

# build_deb CPACK BUILD_DIR OUT_DIR: builds the Debian package of the build
# into OUT_DIR (emptied first) and prints the path of the one .deb.
build_deb() {
  local cpack=$1 build=$2 out=$3 debs
  rm -rf "$out"
  mkdir -p "$out"
  "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
    || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
  debs=("$out"/*.deb)
  [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $out, found: ${debs[*]}"
  echo "${debs[0]}"
}

# check_starts PROGRAM: the program comes up and is still running after a few
# seconds on Qt's off-screen platform (no display needed). A missing library,
# a missing platform plug-in or a crash at start ends it earlier.
check_starts() {
  local program=$1 home rc
  home=$(mktemp -d)
  set +e
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
      XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
      timeout -s TERM 4 "$program" >"$home/out.log" 2>&1
  rc=$?
  set -e
  if [ "$rc" -ne 124 ]; then
    cat "$home/out.log" >&2
    rm -rf "$home"
    fail "$program ended by itself with exit status $rc instead of running until stopped"
  fi
  rm -rf "$home"
}
