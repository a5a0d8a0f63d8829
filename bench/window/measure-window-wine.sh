#!/usr/bin/env bash
# The Windows calculator seen through its window under Wine while it writes a
# large cost sheet: every repaint gap of the calculation, by phase, for one or
# more Windows builds of the program taken in turn in one run.
#
#   bash bench/window/measure-window-wine.sh [BUILD_DIR] [RUNS] [PROGRAM.exe...]
#
# BUILD_DIR (default build/release) is the host build that holds window_probe;
# each PROGRAM.exe (default build/windows-cross/ui/newspaper-cost.exe) is a
# Windows build of the calculator. ROWS (default 5000000) is the order's last
# run: runs from 1 to ROWS, step 1.
#
# Everything runs on a private Xvfb with a window manager (openbox: without
# one, Wine waits 2 s for each dismissed dialog to be withdrawn) and in a
# Wine prefix of its own under a scratch folder in BUILD_DIR, so the sheets go
# to the build's disk; both are removed at the end. The prefix hands .htm
# files to Wine's browser, which hands them to a stand-in `xdg-open` first on
# PATH that writes its time stamp and arguments into a log, as the Windows
# end-to-end test does.
#
# Each PROGRAM gets a folder of its own holding a copy of it, where it writes
# its sheets. In each round every program is started afresh, in turn (which
# goes first alternates), the order typed with xdotool and «Рассчитать»
# clicked; window_probe answers the large-sheet question with Return and
# covers and uncovers the window until the opener is called, timing each
# repaint by the DAMAGE extension's reports (bench/window/WindowProbe.cpp).
# Its phases come from the program's system calls and the Wine server's:
# rows until a thread syncs the sheet, sync until the server links or renames
# it or no thread syncs any more, replace until the opener is called. One
# untimed calculation per program before the first round leaves a "1.htm" of
# the same size, so every timed sheet replaces one.
#
# It prints every run's phases, and per program the samples, median and
# maximum of each phase and of the whole calculation. It asserts nothing
# about time. Needs wine64, Xvfb, openbox, xdotool, xwininfo (x11-utils) and
# window_probe (libxcb-damage0-dev, libxcb-xtest0-dev). The scratch folder
# needs about 4 GB a program for 5 000 000 rows.
set -euo pipefail
build=${1:-build/release}
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/windows-cross/ui/newspaper-cost.exe)
rows=${ROWS:-5000000}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a whole number above 0, not '$runs'" >&2; exit 2; }
[[ $rows =~ ^[1-9][0-9]*$ ]] || { echo "ROWS must be a whole number above 0, not '$rows'" >&2; exit 2; }
probe="$build/bench/window/window_probe"
wine_dir=/usr/lib/wine
wine64="$wine_dir/wine64"
wineserver="$wine_dir/wineserver"
[ -x "$probe" ] || { echo "missing $probe: build the release preset first (needs libxcb-damage0-dev and libxcb-xtest0-dev)" >&2; exit 1; }
for f in "$wine64" "$wineserver"; do
  [ -x "$f" ] || { echo "missing $f (apt-get install wine64)" >&2; exit 1; }
done
for f in "${programs[@]}"; do
  [ -f "$f" ] || { echo "missing $f: build the windows-cross preset first" >&2; exit 1; }
done
for tool in Xvfb openbox xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
# Setting up a new prefix takes 10 to 15 s.
prefix_deadline_s=180

scratch=$(mktemp -d "$(cd "$build" && pwd)/measure-window-wine-XXXXXX")
log="$scratch/opener.log"
export WINEPREFIX="$scratch/prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer, no menu entries written into the host's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export PATH="$scratch/opener:$wine_dir:$PATH"
unset BROWSER WAYLAND_DISPLAY
xvfb=
window_manager=
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  timeout 30 "$wineserver" -k >/dev/null 2>&1 || true
  timeout 30 "$wineserver" -w >/dev/null 2>&1 || true
  if [ -n "$window_manager" ]; then kill "$window_manager" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX" "$scratch/opener"
: >"$log"
cat >"$scratch/opener/xdg-open" <<EOF
#!/bin/sh
stamp=\$(date +%s%N)
{ printf 'at %s\n' "\$stamp"; for a in "\$@"; do printf '%s\n' "\$a"; done; printf '\n'; } >> '$log'
EOF
chmod +x "$scratch/opener/xdg-open"
for i in "${!programs[@]}"; do
  mkdir -p "$scratch/app$i"
  cp "${programs[$i]}" "$scratch/app$i/newspaper-cost.exe"
done

# shellcheck source=SCRIPTDIR/../private-xvfb.sh
. "$(dirname "$0")/../private-xvfb.sh"
start_private_xvfb "$scratch" -noreset
openbox >/dev/null 2>&1 &
window_manager=$!
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$window_manager" 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
  sleep 0.05
done

# The server runs for the whole measurement; its process is the probe's
# witness of the links and renames.
"$wineserver" -p
if ! timeout "$prefix_deadline_s" "$wine64" wineboot --init >"$scratch/wineboot.log" 2>&1 &&
  ! timeout "$prefix_deadline_s" "$wine64" wineboot --init >>"$scratch/wineboot.log" 2>&1; then
  echo "Wine could not set up its prefix within $prefix_deadline_s s:" >&2
  cat "$scratch/wineboot.log" >&2
  exit 1
fi
# Any Windows has a browser for .htm files; this prefix has none, because
# Wine's HTML engine, which registers them, is switched off.
for extension in .htm .html; do
  "$wine64" reg add "HKCR\\$extension" /ve /d htmlfile /f >/dev/null 2>&1
done
server=
for candidate in $(pgrep -x wineserver64 || true); do
  tr '\0' '\n' <"/proc/$candidate/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && server=$candidate
done
[ -n "$server" ] || { echo "no Wine server found" >&2; exit 1; }

window=
X=
Y=
# Starts program $1 in its folder and waits for its window.
start_program() {
  (cd "$scratch/app$1" && exec "$wine64" ./newspaper-cost.exe >"$scratch/program$1.log" 2>&1) &
  pid=$!
  window=
  for _ in $(seq 400); do
    window=$(xdotool search --onlyvisible --name '^Расчет стоимости' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "program $1 ended:" >&2; cat "$scratch/program$1.log" >&2; exit 1; }
    sleep 0.05
  done
  [ -n "$window" ] || { echo "program $1 showed no window" >&2; exit 1; }
  # Inside the window manager's frame: where the window itself is on the screen.
  X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print $4 }')
  Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ { print $4 }')
}
stop_program() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  for _ in $(seq 200); do
    [ -z "$(xdotool search --onlyvisible --name '^Расчет стоимости' 2>/dev/null)" ] && return 0
    sleep 0.05
  done
}

. "$(dirname "$0")/window-keys.sh"
other_windows() { xdotool search --onlyvisible --class '^newspaper-cost\.exe$' 2>/dev/null | grep -vx "$window" || true; }
alone_tries=2400  # a dialog under Wine may take a while to go
order() {
  type_into runFrom 1
  type_into runTo "$rows"
  type_into step 1
}
median() { sort -g | awk '{ a[NR] = $1 } END { if (NR) printf "%.1f", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; else printf "-" }'; }
maximum() { sort -g | awk 'END { printf "%s", NR ? $1 : "-" }'; }

echo "machine: $(nproc) processors, $(grep -m 1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(uname -r)"
echo "folder: $scratch on $(df --output=fstype,source "$scratch" | tail -n 1)"
echo "$("$wine64" --version), openbox; rows: 1 to $rows, step 1; runs: $runs each, in turn"
echo "date: $(date -u '+%F %T UTC'), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!programs[@]}"; do echo "program $i: ${programs[$i]}"; done

# The untimed first sheet of each program.
for i in "${!programs[@]}"; do
  start_program "$i"
  order
  ask
  "$probe" confirm "$pid" "$window" "$log" "--wine-server=$server" >/dev/null
  wait_alone
  stop_program
done
echo "sheet: $(stat -c %s "$scratch/app0/1.htm") bytes"

for i in "${!programs[@]}"; do : >"$scratch/b$i"; done
for round in $(seq "$runs"); do
  turn=("${!programs[@]}")
  if ((round % 2 == 0)); then
    mapfile -t turn < <(printf '%s\n' "${!programs[@]}" | sort -rn)
  fi
  for i in "${turn[@]}"; do
    start_program "$i"
    order
    ask
    echo "load $(cut -d' ' -f1 /proc/loadavg)" >>"$scratch/b$i"
    "$probe" repaint "$pid" "$window" "$log" "--wine-server=$server" >>"$scratch/b$i"
    wait_alone
    stop_program
  done
done

echo
echo "repaint after the window is uncovered, ms: samples, median, max"
for i in "${!programs[@]}"; do
  echo "program $i: ${programs[$i]}"
  printf '   %-12s %8s %8s %8s\n' phase samples median max
  for phase in idle rows sync replace calculation; do
    if [ "$phase" = calculation ]; then
      awk '$1 == "repaint" && $2 != "idle" { print $4 }' "$scratch/b$i" >"$scratch/b$i.$phase"
    else
      awk -v p="$phase" '$1 == "repaint" && $2 == p { print $4 }' "$scratch/b$i" >"$scratch/b$i.$phase"
    fi
    printf '   %-12s %8s %8s %8s\n' "$phase" "$(wc -l <"$scratch/b$i.$phase")" "$(median <"$scratch/b$i.$phase")" \
      "$(maximum <"$scratch/b$i.$phase")"
  done
  echo "   worst repaint of each run (ms), its phase, and the load average at its start:"
  awk '$1 == "load" { load = $2 } $1 == "repaint" && $2 != "idle" && $4 > worst { worst = $4; at = $2 }
       $1 == "phases" { printf "     %.1f %s (load %s)\n", worst, at, load; worst = 0 }' "$scratch/b$i"
  echo "   each run's phases, first seen at ms after the key (-1: not seen), and the opener's call:"
  grep '^phases' "$scratch/b$i" | sed 's/^phases /     /'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
