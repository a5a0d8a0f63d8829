# Sourced by scripts/windows.sh and scripts/windows-tests.sh: the one way the
# Windows scripts set Wine up. Finds wine64 and its wineserver, and makes one
# scratch folder that holds everything Wine leaves in temporary folders: the
# throw-away prefix ($WINEPREFIX, created empty; the first program run through
# the build's wine-run sets it up) and the folder of each Wine server's
# socket, which Debian's Wine makes under $TMPDIR and which outlives its
# prefix. The server is stopped and the folder removed however the script
# ends (a trap on EXIT, which the sourcing script must not replace).
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
[ -x "$wine64" ] || { echo "windows: wine64 is not installed (apt-get install wine64)" >&2; exit 2; }
wineserver=$(command -v wineserver || echo "$(dirname "$wine64")/wineserver")

wine_scratch=$(mktemp -d "${TMPDIR:-/tmp}/newspaper-windows.XXXXXX")
export TMPDIR=$wine_scratch
export WINEPREFIX=$wine_scratch/prefix
mkdir "$WINEPREFIX"
wine_scratch_cleanup() {
  # Stopping a server that never started does nothing.
  "$wineserver" -k >/dev/null 2>&1 || true
  timeout 30 "$wineserver" -w >/dev/null 2>&1 || true
  rm -rf "$wine_scratch"
}
trap wine_scratch_cleanup EXIT
