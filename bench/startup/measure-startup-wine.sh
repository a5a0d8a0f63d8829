#!/usr/bin/env bash
# Start-up time of the calculator for Windows under Wine against the minimal Qt
# Widgets program built the same way (MinGW-w64, static Qt, a windowed
# program): one empty window, and the same with one line of text.
#
#   bench/startup/measure-startup-wine.sh [WINDOWS_BUILD] [RUNS] [PROGRAM.exe...]
#
# WINDOWS_BUILD (default build/windows-bench) is a Windows build configured with
# NEWSPAPER_BENCH=ON, so it holds bench/minimal_window.exe beside
# ui/newspaper-cost.exe. The probe is the host's startup_probe
# (STARTUP_PROBE, default build/release/bench/startup/startup_probe): a Wine
# program is an X client like any other, so the probe starts `wine64 PROGRAM`
# and times its window's first painted frame, its map and the processor time of
# the Wine process's threads, as measure-startup.sh does for Linux programs.
#
# Everything runs on a private Xvfb without window manager (-displayfd, or the
# display number in XVFB_DISPLAY) and in a Wine prefix of its own, made for the
# run and removed after it. Its wineserver is started persistent (-p) before
# the prefix is set up and is kept running between the starts, so each figure
# is a start with the server up, as on a desktop where Wine already runs
# something; the prefix's set-up is not timed. The programs take turns, RUNS
# times each (15 by default), after one untimed round that warms the file cache;
# it prints medians, quartiles and the calculator's ratios. Any further
# PROGRAM.exe (e.g. a build without the embedded faces) is timed in the same
# rounds.
#
# Wine offers its programs the host's fonts (it lists them through fontconfig
# into the prefix's registry), so on a host with fonts-liberation2 a program
# finds Liberation Sans even where Windows has none. WINE_FONT_DIRS, a list of
# host font folders separated by ":", limits what Wine sees to those folders
# (e.g. /usr/share/fonts/truetype/dejavu, for a Windows without Liberation).
set -euo pipefail
build=${1:-build/windows-bench}
runs=${2:-15}
shift $(($# < 2 ? $# : 2))
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a whole number above 0, not '$runs'" >&2; exit 2; }
probe=${STARTUP_PROBE:-build/release/bench/startup/startup_probe}
wine_dir=/usr/lib/wine
wine64="$wine_dir/wine64"
wineserver="$wine_dir/wineserver"

programs=("$build/bench/minimal_window.exe" "$build/bench/minimal_window.exe" "$build/ui/newspaper-cost.exe")
arguments=("" --text "")
names=("empty window" "one line of text" "newspaper-cost")
for extra in "$@"; do
  programs+=("$extra")
  arguments+=("")
  names+=("$extra")
done
[ -x "$probe" ] || { echo "missing $probe: cmake --preset release && cmake --build --preset release --target startup_probe" >&2; exit 1; }
for f in "$wine64" "$wineserver"; do
  [ -x "$f" ] || { echo "missing $f (apt-get install wine64)" >&2; exit 1; }
done
for f in "${programs[@]}"; do
  [ -f "$f" ] || { echo "missing $f: build the Windows tree with -DNEWSPAPER_BENCH=ON first" >&2; exit 1; }
done
# A program whose first frame has not appeared within this time has failed;
# the first start in a fresh prefix may also start Wine's desktop process.
deadline_ms=20000
# Setting up a new prefix takes 10 to 15 s.
prefix_deadline_s=180

scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine-prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer, no menu entries written into the host's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export PATH="$wine_dir:$PATH"
if [ -n "${WINE_FONT_DIRS:-}" ]; then
  IFS=: read -r -a font_dirs <<<"$WINE_FONT_DIRS"
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    for dir in "${font_dirs[@]}"; do
      [ -d "$dir" ] || { echo "WINE_FONT_DIRS: $dir is not a folder" >&2; exit 2; }
      echo "  <dir>$dir</dir>"
    done
    echo "  <cachedir>$scratch/fontconfig-cache</cachedir>"
    echo '  <include ignore_missing="yes">/etc/fonts/conf.d</include>'
    echo '</fontconfig>'
  } >"$scratch/fonts.conf"
  export FONTCONFIG_FILE="$scratch/fonts.conf"
fi
xvfb=
cleanup() {
  if [ -d "$WINEPREFIX" ]; then
    timeout 30 "$wineserver" -k >/dev/null 2>&1 || true
    timeout 30 "$wineserver" -w >/dev/null 2>&1 || true
  fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb writes its display number once it accepts clients.
# shellcheck source=SCRIPTDIR/../private-xvfb.sh
. "$(dirname "$0")/../private-xvfb.sh"
if [ -n "${XVFB_DISPLAY:-}" ]; then
  start_private_xvfb "$scratch" ":$XVFB_DISPLAY"
else
  start_private_xvfb "$scratch"
fi

mkdir -p "$WINEPREFIX"
"$wineserver" -p
# Now and then the set-up of a new prefix reports a failure (start.exe:
# "ShellExecuteEx failed"); a second one then finishes it.
if ! timeout "$prefix_deadline_s" "$wine64" wineboot --init >"$scratch/wineboot.log" 2>&1 &&
  ! timeout "$prefix_deadline_s" "$wine64" wineboot --init >>"$scratch/wineboot.log" 2>&1; then
  echo "Wine could not set up its prefix within $prefix_deadline_s s:" >&2
  cat "$scratch/wineboot.log" >&2
  exit 1
fi

# One start of program number $1, its figures appended to $scratch/<number>.
# Now and then a Wine process ends at once, before it shows a window (2 of
# about 1 300 starts here); such a start is counted and made again, up to
# twice in a row.
failed_starts=0
time_one() {
  local command=("$wine64" "${programs[$1]}")
  [ -n "${arguments[$1]}" ] && command+=("${arguments[$1]}")
  local _
  for _ in 1 2 3; do
    "$probe" "$deadline_ms" "${command[@]}" >>"$scratch/$1" 2>>"$scratch/failures" && return 0
    failed_starts=$((failed_starts + 1))
  done
  cat "$scratch/failures" >&2
  exit 1
}

for i in "${!programs[@]}"; do time_one "$i"; : >"$scratch/$i"; done  # warms the file cache
for _ in $(seq "$runs"); do
  for i in "${!programs[@]}"; do time_one "$i"; done
done

# The values of field $2 ("map", "paint" or "cpu") in file $1, sorted.
values() {
  awk -v key="$2" '{ for (f = 1; f < NF; f++) if ($f == key) print $(f + 1) }' "$1" | sort -n
}
# The value at fraction $3 (0.5: the median) of field $2 in file $1.
quantile() {
  values "$1" "$2" | awk -v q="$3" '{ a[NR] = $1 }
    END { p = 1 + q * (NR - 1); i = int(p); f = p - i; printf "%.1f", (i < NR) ? a[i] + f * (a[i + 1] - a[i]) : a[NR] }'
}

echo "Wine $("$wine64" --version), wineserver kept running; runs: $runs each, interleaved"
echo "host fonts Wine sees: ${WINE_FONT_DIRS:-all that fontconfig lists}"
echo "medians in ms from the launch of wine64 (quartiles in brackets); cpu: processor time until the frame"
width=22
for name in "${names[@]}"; do width=$((${#name} > width ? ${#name} : width)); done
printf '%-*s %22s %22s %22s\n' "$width" program "1st frame" map cpu
for i in "${!programs[@]}"; do
  row=()
  for key in paint map cpu; do
    row+=("$(quantile "$scratch/$i" "$key" 0.5) ($(quantile "$scratch/$i" "$key" 0.25)-$(quantile "$scratch/$i" "$key" 0.75))")
  done
  printf '%-*s %22s %22s %22s\n' "$width" "${names[$i]}" "${row[@]}"
done
if [ "$failed_starts" -gt 0 ]; then
  echo "$failed_starts start(s) made again:"
  sort "$scratch/failures" | uniq -c
fi
# Median of the differences of the first frames of programs $1 and $2 taken
# in the same rounds, in ms.
paired_difference() {
  paste <(values_in_order "$scratch/$1") <(values_in_order "$scratch/$2") | awk '{ print $1 - $2 }' | sort -n |
    awk '{ a[NR] = $1 } END { printf "%+.1f", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
values_in_order() { awk '{ for (f = 1; f < NF; f++) if ($f == "paint") print $(f + 1) }' "$1"; }
echo "paired first frames, median difference: newspaper-cost - one line of text $(paired_difference 2 1) ms"
for ((i = 3; i < ${#programs[@]}; i++)); do
  echo "  ${names[$i]} - newspaper-cost $(paired_difference "$i" 2) ms"
done
awk -v a="$(quantile "$scratch/2" paint 0.5)" -v e="$(quantile "$scratch/0" paint 0.5)" \
  -v t="$(quantile "$scratch/1" paint 0.5)" \
  'BEGIN { printf "first frame: newspaper-cost / one line of text %.2f, / empty window %.2f\n", a / t, a / e }'
