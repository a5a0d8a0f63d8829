#!/usr/bin/env bash
# check_install_tree.sh CMAKE BUILD_DIR "FILES"
# Installs the build into a throw-away prefix and checks that exactly FILES
# (paths below the prefix) arrive there, that the desktop entry validates and
# points at the installed program and icons, that the program carries no path
# into the build tree and that it starts from where it was installed.
set -euo pipefail
. "$(dirname "$0")/common.sh"
cmake=$1 build=$2 files=$3

need_tool desktop-file-validate desktop-file-utils
need_tool file file
need_tool readelf binutils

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
check_starts "$prefix/bin/newspaper-cost"
echo "installed and checked: $(tr ' ' '\n' <<<"$files" | wc -l) files"
