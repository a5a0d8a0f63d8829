#!/usr/bin/env bash
# The cost sheet through the window, as a user gets it: on a private Xvfb,
# xdotool types the order and confirms the large-report question; a stand-in
# for the desktop's opener (xdg-open) records when the program hands the sheet
# over. Measures, RUNS times each, interleaved:
#
#   - confirm -> opener: from the key that confirms the question until the
#     opener is called, for ROWS rows (1 000 000 by default, 248 MB);
#   - the same bytes written plainly into the same folder: write in 1 MiB
#     pieces, fdatasync, rename over an existing file of the same size;
#   - Cancel: during a sheet of 5 000 000 rows, from Escape in the progress
#     dialog until the dialog is gone, and whether the earlier sheet stayed;
#   - during one more sheet of 5 000 000 rows, how soon the window repaints
#     each time it is uncovered (repaint_probe, every 50 ms until the opener).
#
#   bench/window/measure-window.sh [BUILD_DIR] [RUNS] [ROWS]
#
# The folders lie under BUILD_DIR, so on the build's disk. Prints medians;
# asserts nothing about time.
set -euo pipefail
build=${1:-build/release}
runs=${2:-3}
rows=${3:-1000000}
program="$build/ui/newspaper-cost"
[ -x "$program" ] || { echo "missing $program: build the release preset first" >&2; exit 1; }
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install -y xvfb xdotool python3)" >&2; exit 2; }
done
[[ $runs =~ ^[1-9][0-9]*$ && $rows =~ ^[1-9][0-9]*$ ]] || { echo "RUNS and ROWS must be whole numbers" >&2; exit 2; }

scratch=$(mktemp -d "$build/measure-window-XXXXXX")
xvfb=
app=
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$scratch/display" ] && break
  sleep 0.05
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"

mkdir -p "$scratch/app" "$scratch/opener" "$scratch/home" "$scratch/runtime" "$scratch/plain"
chmod 700 "$scratch/runtime"
cp "$program" "$scratch/app/"
log="$scratch/opener.log"
: >"$log"
cat >"$scratch/opener/xdg-open" <<EOF
#!/bin/sh
date +%s%N >> '$log'
EOF
chmod +x "$scratch/opener/xdg-open"
sheet="$scratch/app/1.htm"

now() { date +%s%N; }
ms() { echo "scale=1; ($2 - $1) / 1000000" | bc; }

# Polls `$1` (a command) every 2 ms for up to $2 seconds.
wait_for() {
  local deadline=$(($(now) + $2 * 1000000000))
  until eval "$1"; do
    [ "$(now)" -lt "$deadline" ] || return 1
    sleep 0.002
  done
}
program_windows() { xdotool search --onlyvisible --class '^newspaper-cost$' 2>/dev/null | wc -l; }

start_program() {
  env -u BROWSER -u XDG_CURRENT_DESKTOP -u WAYLAND_DISPLAY HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
    PATH="$scratch/opener:$PATH" QT_QPA_PLATFORM=xcb QT_NO_XDG_DESKTOP_PORTAL=1 \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" "$scratch/app/newspaper-cost" >"$scratch/program.log" 2>&1 &
  app=$!
  wait_for '[ "$(program_windows)" -ge 1 ]' 30 || { echo "the window did not appear" >&2; cat "$scratch/program.log" >&2; exit 1; }
  window=$(xdotool search --onlyvisible --class '^newspaper-cost$' | head -n 1)
  xdotool windowfocus --sync "$window"
}

# Types runs 10 000 up to 10 000 + $1 - 1 in steps of 1 into the boxes (their
# centres in pixels, from the window's layout in twips) and presses Enter,
# which calculates; waits for the large-report question.
type_into() {
  xdotool mousemove --window "$window" "$1" 15 click 1
  xdotool key ctrl+a
  xdotool type --delay 0 "$2"
}
ask_for() {
  type_into 99 10000          # Text1
  type_into 195 "$((10000 + $1 - 1))"  # Text2
  type_into 383 1             # Text3
  xdotool key Return
  wait_for '[ "$(program_windows)" -ge 2 ]' 10 || { echo "no large-report question" >&2; exit 1; }
}

median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

start_program
sheet_ms=()
plain_ms=()
for run in $(seq "$runs"); do
  calls=$(wc -l <"$log")
  ask_for "$rows"
  start=$(now)
  xdotool key Return  # "Продолжить", the default button
  wait_for '[ "$(wc -l <"$log")" -gt "$calls" ]' 120 || { echo "the sheet never reached the opener" >&2; exit 1; }
  opened=$(tail -n 1 "$log")
  sheet_ms+=("$(ms "$start" "$opened")")
  wait_for '[ "$(program_windows)" -eq 1 ]' 10 || true
  bytes=$(stat -c %s "$sheet")
  python3 - "$sheet" "$scratch/plain" <<'EOF' >"$scratch/plain.ms"
import os, sys, time
data = open(sys.argv[1], "rb").read()
folder = sys.argv[2]
def write_plainly():
    start = time.monotonic()
    fd = os.open(folder + "/plain.tmp", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    view = memoryview(data)
    for at in range(0, len(data), 1 << 20):
        os.write(fd, view[at:at + (1 << 20)])
    os.fdatasync(fd)
    os.close(fd)
    os.rename(folder + "/plain.tmp", folder + "/plain.htm")
    return time.monotonic() - start
if not os.path.exists(folder + "/plain.htm"):
    write_plainly()  # the file of the same size that each timed write replaces
print("%.1f" % (write_plainly() * 1000))
EOF
  plain_ms+=("$(cat "$scratch/plain.ms")")
  echo "run $run: confirm -> opener ${sheet_ms[-1]} ms, plain write ${plain_ms[-1]} ms ($bytes bytes)"
done

# Cancel during a sheet of 5 000 000 rows; the earlier sheet must stay.
before=$(stat -c '%s %Y %i' "$sheet")
cancel_ms=()
for run in $(seq "$runs"); do
  ask_for 5000000
  xdotool key Return
  sleep 0.3  # the rows are being written: the whole sheet takes about a second here
  [ "$(program_windows)" -ge 2 ] || { echo "no progress dialog during the calculation" >&2; exit 1; }
  start=$(now)
  xdotool key Escape
  wait_for '[ "$(program_windows)" -eq 1 ]' 10 || { echo "the progress dialog stayed" >&2; exit 1; }
  cancel_ms+=("$(ms "$start" "$(now)")")
  sleep 1  # the calculation winds down
  after=$(stat -c '%s %Y %i' "$sheet")
  kept=$([ "$before" = "$after" ] && echo "the earlier sheet stayed" || echo "THE SHEET CHANGED")
  echo "cancel $run: dialog gone after ${cancel_ms[-1]} ms; $kept"
done

# Repaints while a sheet of 5 000 000 rows is made, synced and put in place:
# the probe covers and uncovers the window every 50 ms.
probe="$build/bench/window/repaint_probe"
repaint_summary="not measured (no $probe: it needs libxcb-damage0-dev)"
if [ -x "$probe" ]; then
  calls=$(wc -l <"$log")
  ask_for 5000000
  xdotool key Return
  probe_start=$(now)
  "$probe" "$window" 4000 50 >"$scratch/repaint" &
  probe_pid=$!
  wait_for '[ "$(wc -l <"$log")" -gt "$calls" ]' 120 || { echo "the sheet never reached the opener" >&2; exit 1; }
  opened=$(tail -n 1 "$log")
  wait "$probe_pid" || true
  during=$(((opened - probe_start) / 1000000))
  repaint_summary=$(awk -v until="$during" '$1 ~ /^[0-9.]+$/ && $1 < until { n++; if ($2 > max) max = $2 }
                    END { printf "%d uncoverings in the %d ms until the opener, slowest repaint %.1f ms", n, until, max }' \
                    "$scratch/repaint")
  echo "repaint: $repaint_summary"
fi

sheet_median=$(printf '%s\n' "${sheet_ms[@]}" | median)
plain_median=$(printf '%s\n' "${plain_ms[@]}" | median)
cancel_median=$(printf '%s\n' "${cancel_ms[@]}" | median)
echo
echo "$rows rows, $runs runs each, medians:"
echo "  confirm -> opener          $sheet_median ms"
echo "  write, fdatasync, rename   $plain_median ms"
printf "  ratio                      %.2f x\n" "$(echo "scale=4; $sheet_median / $plain_median" | bc)"
echo "  Escape -> dialog gone      $cancel_median ms (5 000 000 rows)"
echo "  repaint once uncovered     $repaint_summary (5 000 000 rows)"
