#!/usr/bin/env bash
# check_lintian.sh CPACK BUILD_DIR OUT_DIR
# Builds the Debian package of the build with CPack into OUT_DIR and runs
# lintian on it with its pedantic tags: any tag fails, but for the override the
# package ships (a tag that does not apply to a package outside Debian's
# archive) and the tags README.md explains ("Installing and packaging").
set -euo pipefail
. "$(dirname "$0")/common.sh"
cpack=$1 build=$2 out=$3

need_tool dpkg-deb dpkg
need_tool lintian lintian

deb=$(build_deb "$cpack" "$build" "$out")
echo "built $deb"
# Explained in README.md: nothing in the program can be fortified.
explained=hardening-no-fortify-functions
# lintian warns on stderr that it runs as root; the tags go to stdout.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic --suppress-tags "$explained" "$deb" \
  2>"$out/lintian.err" || { cat "$out/lintian.err" >&2; fail "lintian reports tags on $deb"; }
echo "lintian --pedantic: no tags but the override and $explained"
