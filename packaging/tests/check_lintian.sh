#!/usr/bin/env bash
# check_lintian.sh CPACK BUILD_DIR OUT_DIR
# Builds the Debian package of the build with CPack into OUT_DIR and runs
# lintian on it: any error or warning fails (the package ships an override for
# the one tag that does not apply to a package outside Debian's archive), the
# informational tags are printed.
set -euo pipefail
. "$(dirname "$0")/common.sh"
cpack=$1 build=$2 out=$3

need_tool dpkg-deb dpkg
need_tool lintian lintian

deb=$(build_deb "$cpack" "$build" "$out")
echo "built $deb"
# lintian warns on stderr that it runs as root; the tags go to stdout.
lintian --fail-on error,warning --display-info "$deb" 2>"$out/lintian.err" \
  || { cat "$out/lintian.err" >&2; fail "lintian reports errors or warnings on $deb"; }
echo "lintian: no errors or warnings"
