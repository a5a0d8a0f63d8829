#!/usr/bin/env bash
# Start-up time of the calculator against a minimal Qt Widgets program.
#
#   bench/startup/measure-startup.sh [BUILD_DIR] [RUNS]
#
# Starts the programs in turn on a private Xvfb server and times each from
# launch until its window is viewable on the screen (polled every few
# milliseconds with xdotool), then prints the median of each and the ratios
# to the empty window and to the window with one line of text.
set -euo pipefail
build=${1:-build/release}
runs=${2:-15}
app="$build/ui/newspaper-cost"
base="$build/bench/startup/minimal_window"
for f in "$app" "$base"; do
  [ -x "$f" ] || { echo "missing $f: build the release preset first" >&2; exit 1; }
done

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

# Milliseconds from launch until a window titled $2 is viewable.
time_one() {
  local program=$1 title=$2 start end pid
  start=$(date +%s%N)
  $program >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do sleep 0.002; done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

app_times=(); base_times=(); text_times=()
time_one "$base" '^minimal-window$' >/dev/null  # warm the file cache
time_one "$app" '^Расчет стоимости' >/dev/null
for _ in $(seq "$runs"); do
  base_times+=("$(time_one "$base" '^minimal-window$')")
  text_times+=("$(time_one "$base --text" '^minimal-window$')")
  app_times+=("$(time_one "$app" '^Расчет стоимости')")
done
app_median=$(printf '%s\n' "${app_times[@]}" | median)
base_median=$(printf '%s\n' "${base_times[@]}" | median)
text_median=$(printf '%s\n' "${text_times[@]}" | median)
echo "runs: $runs"
echo "minimal Qt window:           median ${base_median} ms (${base_times[*]})"
echo "minimal window with a label: median ${text_median} ms (${text_times[*]})"
echo "newspaper-cost:              median ${app_median} ms (${app_times[*]})"
awk -v a="$app_median" -v b="$base_median" -v t="$text_median" \
  'BEGIN { printf "ratio to the empty window: %.2f, to the window with a label: %.2f\n", a / b, a / t }'
