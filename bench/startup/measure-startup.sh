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
app=("$build/ui/newspaper-cost")
base=("$build/bench/startup/minimal_window")
text=("$build/bench/startup/minimal_window" --text)
for f in "${app[0]}" "${base[0]}"; do
  [ -x "$f" ] || { echo "missing $f: build the release preset first" >&2; exit 1; }
done
# A program whose window has not appeared within this many seconds has failed.
deadline_seconds=10

scratch=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts
# clients, so two runs side by side never share a server.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq $((deadline_seconds * 20))); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$scratch/display" ] || { echo "Xvfb gave no display within ${deadline_seconds} s" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"

# Milliseconds from launch until a window titled $1 is viewable; the program
# and its arguments follow the title.
time_one() {
  local title=$1 start end pid limit
  shift
  start=$(date +%s%N)
  limit=$((start + deadline_seconds * 1000000000))
  "$@" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    if [ "$(date +%s%N)" -gt "$limit" ]; then
      kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
      echo "no window '$title' from $* within ${deadline_seconds} s" >&2
      return 1
    fi
    sleep 0.002
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000000 ))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

app_times=(); base_times=(); text_times=()
time_one '^minimal-window$' "${base[@]}" >/dev/null  # warm the file cache
time_one '^Расчет стоимости' "${app[@]}" >/dev/null
for _ in $(seq "$runs"); do
  base_times+=("$(time_one '^minimal-window$' "${base[@]}")")
  text_times+=("$(time_one '^minimal-window$' "${text[@]}")")
  app_times+=("$(time_one '^Расчет стоимости' "${app[@]}")")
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
