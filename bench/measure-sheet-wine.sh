#!/usr/bin/env bash
# The 1 000 000-row cost sheet of the Windows build under Wine against a plain
# write of the same bytes (bench/WindowsSheetBench.cpp), in a Wine prefix made
# for the run and removed after it; the folder written is the prefix's
# C:\users\<user>\Temp\newspaper-sheet-bench, so the bytes go to the disk that
# holds the prefix (TMPDIR's).
#
#   bench/measure-sheet-wine.sh [WINDOWS_BUILD] [RUNS] [BENCH ARGUMENTS...]
#
# WINDOWS_BUILD (default build/windows-bench) is a Windows build configured with
# NEWSPAPER_BENCH=ON; RUNS (default 9) runs of each, interleaved. Further
# arguments go to windows_sheet_bench.exe (e.g. --rows=100000). No display is
# used.
set -euo pipefail
build=${1:-build/windows-bench}
runs=${2:-9}
shift $(($# < 2 ? $# : 2))
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a whole number above 0, not '$runs'" >&2; exit 2; }
bench="$build/bench/windows_sheet_bench.exe"
wine_dir=/usr/lib/wine
[ -f "$bench" ] || { echo "missing $bench: build the Windows tree with -DNEWSPAPER_BENCH=ON first" >&2; exit 1; }
[ -x "$wine_dir/wine64" ] || { echo "missing $wine_dir/wine64 (apt-get install wine64)" >&2; exit 1; }
# Setting up a new prefix takes 10 to 15 s; one run of each takes about 1 s.
prefix_deadline_s=180
bench_deadline_s=$((60 + 10 * runs))

scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export PATH="$wine_dir:$PATH"
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  timeout 30 wineserver -w >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$WINEPREFIX"
wineserver -p
# Now and then the set-up of a new prefix reports a failure (start.exe:
# "ShellExecuteEx failed"); a second one then finishes it.
if ! timeout "$prefix_deadline_s" wine64 wineboot --init >"$scratch/wineboot.log" 2>&1 &&
  ! timeout "$prefix_deadline_s" wine64 wineboot --init >>"$scratch/wineboot.log" 2>&1; then
  echo "Wine could not set up its prefix within $prefix_deadline_s s:" >&2
  cat "$scratch/wineboot.log" >&2
  exit 1
fi
echo "$(wine64 --version); prefix on $(df --output=source,fstype "$scratch" | tail -n 1)"
timeout "$bench_deadline_s" wine64 "$bench" --runs="$runs" "$@"
