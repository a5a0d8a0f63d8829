#!/usr/bin/env bash
# check_install_tree.sh CMAKE BUILD_DIR "FILES"
# Installs the build into a throw-away prefix and checks that exactly FILES
# (paths below the prefix) arrive there, that the desktop entry validates and
# points at the installed program and icons, that the small icons are the
# drawings made for their size, that the program carries no path into the
# build tree and that it starts from where it was installed.
set -euo pipefail
. "$(dirname "$0")/common.sh"
cmake=$1 build=$2 files=$3

need_tool desktop-file-validate desktop-file-utils
need_tool file file
need_tool readelf binutils
need_tool convert imagemagick

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=$stage/opt/newspaper-cost

"$cmake" --install "$build" --prefix "$prefix" >"$stage/install.log" 2>&1 \
  || { cat "$stage/install.log" >&2; fail "cmake --install failed"; }

compare_lists "installed files" "$(tr ' ' '\n' <<<"$files")" \
  "$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||')"

file -b "$prefix/bin/newspaper-cost" | grep -q '^ELF .* executable' \
  || fail "bin/newspaper-cost is not an executable: $(file -b "$prefix/bin/newspaper-cost")"
if readelf -d "$prefix/bin/newspaper-cost" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
  fail "the installed program still looks for libraries in the build tree: $(readelf -d "$prefix/bin/newspaper-cost" | grep -E 'R(UN)?PATH')"
fi

check_desktop_entry "$prefix"

# The small sizes are drawn on their pixel grid, so no pixel is half
# transparent; the large drawing scaled down to them blurs its edges into
# dozens of such pixels.
for size in 16 22 24; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/newspaper-cost.png
  partial=$(convert "$png" -alpha extract -fx '(u>0)*(u<1)' -format '%[fx:round(mean*w*h)]' info:)
  [ "$partial" = 0 ] || fail "$png has $partial half-transparent pixels: the large drawing scaled down, not the one drawn for $size pixels"
done

check_starts "$prefix/bin/newspaper-cost"
echo "installed and checked: $(tr ' ' '\n' <<<"$files" | wc -l) files"
