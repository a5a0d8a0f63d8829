#!/usr/bin/env bash
# Start-up time of the calculator against two minimal Qt Widgets programs: one
# empty window, and the same window with one line of text.
#
#   bench/startup/measure-startup.sh [BUILD_DIR] [RUNS] [PROGRAM...]
#
# Starts the programs in turn, RUNS times each (15 by default), interleaved so
# that a change in the machine's load reaches all of them alike, on a private
# Xvfb server without window manager. startup_probe times each start from the
# launch until the window's first frame is painted (the frame's pixels cover
# the whole window), and also until the map and the processor time spent until
# that frame. Prints the medians and the calculator's ratios to the two
# baselines. Any further PROGRAM (e.g. an older build of the calculator) is
# timed in the same run as well.
set -euo pipefail
build=${1:-build/release}
runs=${2:-15}
shift $(($# < 2 ? $# : 2))
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a whole number above 0, not '$runs'" >&2; exit 2; }
probe="$build/bench/startup/startup_probe"
# Program number i is ${programs[i]}, started with the one argument
# ${arguments[i]} unless that is empty.
programs=("$build/bench/startup/minimal_window" "$build/bench/startup/minimal_window" "$build/ui/newspaper-cost")
arguments=("" --text "")
names=("empty window" "one line of text" "newspaper-cost")
for extra in "$@"; do
  programs+=("$extra")
  arguments+=("")
  names+=("$extra")
done
for f in "$probe" "$build/bench/startup/minimal_window" "$build/ui/newspaper-cost" "$@"; do
  [ -x "$f" ] || { echo "missing $f: build the release preset first (startup_probe needs libxcb-damage0-dev)" >&2; exit 1; }
done
# A program whose first frame has not appeared within this time has failed.
deadline_ms=10000

scratch=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# shellcheck source=SCRIPTDIR/../private-xvfb.sh
. "$(dirname "$0")/../private-xvfb.sh"
start_private_xvfb "$scratch"

# One start of program number $1, its figures appended to $scratch/<number>.
time_one() {
  local command=("${programs[$1]}")
  [ -n "${arguments[$1]}" ] && command+=("${arguments[$1]}")
  "$probe" "$deadline_ms" "${command[@]}" >>"$scratch/$1"
}

for i in "${!programs[@]}"; do time_one "$i"; : >"$scratch/$i"; done  # warms the file cache
for _ in $(seq "$runs"); do
  for i in "${!programs[@]}"; do time_one "$i"; done
done

# Median of field $2 ("map", "paint" or "cpu") of the figures in file $1.
median() {
  awk -v key="$2" '{ for (f = 1; f < NF; f++) if ($f == key) print $(f + 1) }' "$1" | sort -n |
    awk '{ a[NR] = $1 } END { printf "%.1f", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

echo "runs: $runs each, interleaved; medians in ms from launch (cpu: processor time until the frame)"
printf '%-22s %9s %8s %8s\n' program "1st frame" map cpu
for i in "${!programs[@]}"; do
  printf '%-22s %9s %8s %8s\n' "${names[$i]}" "$(median "$scratch/$i" paint)" "$(median "$scratch/$i" map)" \
    "$(median "$scratch/$i" cpu)"
done
awk -v a="$(median "$scratch/2" paint)" -v e="$(median "$scratch/0" paint)" -v t="$(median "$scratch/1" paint)" \
  'BEGIN { printf "first frame: newspaper-cost / one line of text %.2f, / empty window %.2f\n", a / t, a / e }'
