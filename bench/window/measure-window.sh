#!/usr/bin/env bash
# The calculator seen through its window while it writes a large cost sheet.
#
#   bash bench/window/measure-window.sh [BUILD_DIR] [RUNS] [PROGRAM]
#
# Starts a private Xvfb without window manager (it picks a free display
# itself, -displayfd), copies the calculator (PROGRAM, by default
# BUILD_DIR/ui/newspaper-cost) into a scratch folder under BUILD_DIR, so the
# sheets go to the build's disk, starts it there with its own home and runtime
# folders, no session bus and a stand-in `xdg-open` first on PATH that writes
# a time stamp and its arguments into a log, and types orders into it with
# xdotool. Then,
# RUNS times each (5 by default):
#
#   a) 1 000 000 rows (from 1 to 1 000 000, step 1): from the key press that
#      confirms the large-sheet question until the opener is called, against
#      plain_write.py writing the same bytes into the same folder with
#      fdatasync and a rename over an existing file of the same size;
#      interleaved, medians.
#   b) 5 000 000 rows: window_probe covers the window with one of its own and
#      uncovers it again and again, and times each repaint, by phase (rows,
#      sync, replace) as the program's system calls show it.
#   c) 5 000 000 rows cancelled with the progress dialog's «Отмена», once 0.3 s
#      into the rows and once as the sheet is synced: the time until the
#      dialog is gone, until the window takes a command again (a click on
#      «Письмо», repeated every 5 ms, reaches the opener) and until every
#      thread of the program is asleep; whether the earlier small sheet
#      "1.htm" kept every byte, the sheet reached the opener and files were
#      left behind.
#
# PARTS (default "a b c") picks the measurements to take.
#
# Needs Xvfb, xdotool, python3 and window_probe (built in BUILD_DIR/bench/window
# when the xcb, xcb-damage and xcb-xtest development files are installed). The
# scratch folder needs about 3 GB; it is removed at the end.
set -euo pipefail
build=${1:-build/release}
runs=${2:-5}
program=${3:-$build/ui/newspaper-cost}
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a whole number above 0, not '$runs'" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
probe="$build/bench/window/window_probe"
for f in "$probe" "$program"; do
  [ -x "$f" ] || { echo "missing $f: build the release preset first (window_probe needs libxcb-damage0-dev and libxcb-xtest0-dev)" >&2; exit 1; }
done
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done

scratch=$(mktemp -d "$(cd "$build" && pwd)/measure-window-XXXXXX")
app="$scratch/app"
log="$scratch/opener.log"
xvfb=
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$app" "$scratch"/{home,runtime,opener}
chmod 700 "$scratch/runtime"
: >"$log"
cp "$program" "$app/newspaper-cost"
cat >"$scratch/opener/xdg-open" <<EOF
#!/bin/sh
stamp=\$(date +%s%N)
{ printf 'at %s\n' "\$stamp"; for a in "\$@"; do printf '%s\n' "\$a"; done; printf '\n'; } >> '$log'
EOF
chmod +x "$scratch/opener/xdg-open"

# shellcheck source=SCRIPTDIR/../private-xvfb.sh
. "$(dirname "$0")/../private-xvfb.sh"
start_private_xvfb "$scratch" -noreset
export LC_ALL=C.UTF-8

# The program's session: no desktop, theme or scaling from the caller's, its
# own folders, Qt's xcb platform without portal, the stand-in opener.
env -u BROWSER -u DEFAULT_BROWSER -u XDG_CURRENT_DESKTOP -u XDG_SESSION_DESKTOP -u DESKTOP_SESSION \
  -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE -u QT_SCALE_FACTOR \
  -u QT_SCREEN_SCALE_FACTORS -u QT_FONT_DPI -u XDG_CONFIG_DIRS -u XDG_DATA_DIRS \
  QT_QPA_PLATFORM=xcb QT_NO_XDG_DESKTOP_PORTAL=1 HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
  XDG_DATA_HOME="$scratch/home/.local/share" XDG_CACHE_HOME="$scratch/home/.cache" \
  XDG_RUNTIME_DIR="$scratch/runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-session-bus" \
  PATH="$scratch/opener:$PATH" "$app/newspaper-cost" >"$scratch/program.log" 2>&1 &
pid=$!

window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^Расчет стоимости' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended:" >&2; cat "$scratch/program.log" >&2; exit 1; }
  sleep 0.05
done
[ -n "$window" ] || { echo "the program showed no window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^[XY]=')"

source "$here/window-keys.sh"
other_windows() { xdotool search --onlyvisible --classname '^newspaper-cost$' 2>/dev/null | grep -vx "$window" || true; }
last_stamp() { awk '$1 == "at" { s = $2 } END { print s }' "$log"; }
median() { sort -g | awk '{ a[NR] = $1 } END { if (NR) printf "%.1f", (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2; else printf "-" }'; }
maximum() { sort -g | tail -n 1; }

echo "machine: $(nproc) processors, $(grep -m 1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(uname -r)"
echo "folder: $scratch on $(df --output=fstype,source "$scratch" | tail -n 1)"
echo "date: $(date -u '+%F %T UTC'), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "program: $program"

parts=" ${PARTS:-a b c} "

# ---- a) confirm -> opener, 1 000 000 rows, against the plain write
if [[ $parts == *" a "* ]]; then
type_into runFrom 1
type_into runTo 1000000
type_into step 1
ask
"$probe" confirm "$pid" "$window" "$log" >/dev/null  # warm-up: the earlier sheet now has the same size
wait_alone
cp "$app/1.htm" "$scratch/source.htm"
cp "$app/1.htm" "$app/plain.htm"
sync
bytes=$(stat -c %s "$app/1.htm")
: >"$scratch/a.program"
: >"$scratch/a.plain"
for _ in $(seq "$runs"); do
  ask
  sent=$("$probe" confirm "$pid" "$window" "$log" | awk '{ print $2 }')
  awk -v a="$sent" -v b="$(last_stamp)" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }' >>"$scratch/a.program"
  wait_alone
  python3 "$here/plain_write.py" "$scratch/source.htm" "$app/plain.htm" | awk '{ printf "%.1f\n", $1 * 1000 }' >>"$scratch/a.plain"
done
echo
echo "a) confirm -> opener, 1 000 000 rows ($bytes bytes), ms over $runs runs each, interleaved"
echo "   program:     $(tr '\n' ' ' <"$scratch/a.program")"
echo "   plain write: $(tr '\n' ' ' <"$scratch/a.plain")"
awk -v p="$(median <"$scratch/a.program")" -v w="$(median <"$scratch/a.plain")" \
  'BEGIN { printf "   medians: program %.1f ms, plain write %.1f ms, ratio %.2f\n", p, w, p / w }'
rm -f "$scratch/source.htm" "$app/plain.htm"
fi

# ---- b) repaint after an uncovering, 5 000 000 rows
if [[ $parts == *" b "* ]]; then
type_into runFrom 1
type_into runTo 5000000
type_into step 1
: >"$scratch/b"
for _ in $(seq "$runs"); do
  ask
  "$probe" repaint "$pid" "$window" "$log" >>"$scratch/b"
done
wait_alone
echo
echo "b) repaint after the window is uncovered, 5 000 000 rows, $runs runs (ms)"
printf '   %-8s %8s %8s %8s\n' phase samples median max
for phase in idle rows sync replace; do
  awk -v p="$phase" '$2 == p { print $4 }' "$scratch/b" >"$scratch/b.$phase"
  printf '   %-8s %8s %8s %8s\n' "$phase" "$(wc -l <"$scratch/b.$phase")" "$(median <"$scratch/b.$phase")" \
    "$(maximum <"$scratch/b.$phase")"
done
echo "   each run's phases, first seen at ms after the key (-1: not seen), and the opener's call:"
grep '^phases' "$scratch/b" | sed 's/^phases /     /'
fi

# ---- c) cancel before the rename, 5 000 000 rows, the earlier sheet small
if [[ $parts == *" c "* ]]; then
type_into runFrom 1
type_into runTo 20000
type_into step 1000
wait_alone
calls=$(grep -c '^at ' "$log" || true)
click calculate
for _ in $(seq 200); do [ "$(grep -c '^at ' "$log" || true)" -gt "$calls" ] && break; sleep 0.05; done
cp "$app/1.htm" "$scratch/earlier.htm"
type_into runTo 5000000
type_into step 1
: >"$scratch/c"
for _ in $(seq "$runs"); do
  for moment in "rows 300" sync; do
    ask
    # shellcheck disable=SC2086  # the moment and the place are two words each
    if ! result=$("$probe" cancel "$pid" "$window" "$log" $moment ${place[letter]} 2>"$scratch/probe.err"); then
      echo "   ($moment: $(cat "$scratch/probe.err"))"
      wait_alone
      cp "$scratch/earlier.htm" "$app/1.htm"
      continue
    fi
    wait_alone
    kept=1
    cmp -s "$app/1.htm" "$scratch/earlier.htm" || { kept=0; cp "$scratch/earlier.htm" "$app/1.htm"; }
    left=$(find "$app" -mindepth 1 -maxdepth 1 ! -name newspaper-cost ! -name 1.htm ! -name '.1.htm.*.htm' | wc -l)
    echo "$result kept $kept left $left" >>"$scratch/c"
  done
done
echo
echo "c) «Отмена» during 5 000 000 rows, $runs runs each (medians, ms from the click)"
printf '   %-22s %8s %8s %8s %7s %7s %7s\n' pressed "dialog" "command" "all" "sheet" "sheet" "files"
printf '   %-22s %8s %8s %8s %7s %7s %7s\n' "" gone taken asleep kept opened left
for phase in rows sync; do
  awk -v p="$phase" '$2 == p' "$scratch/c" >"$scratch/c.$phase"
  [ -s "$scratch/c.$phase" ] || continue
  printf '   %-22s %8s %8s %8s %7s %7s %7s\n' "in $phase, at $(awk '{ print $3 }' "$scratch/c.$phase" | median) ms" \
    "$(awk '{ print $5 }' "$scratch/c.$phase" | median)" "$(awk '{ print $7 }' "$scratch/c.$phase" | median)" \
    "$(awk '{ print $9 }' "$scratch/c.$phase" | median)" \
    "$(awk '{ s += $13 } END { print s "/" NR }' "$scratch/c.$phase")" \
    "$(awk '{ s += $11 } END { print s "/" NR }' "$scratch/c.$phase")" \
    "$(awk '{ s += $15 } END { print s }' "$scratch/c.$phase")"
done
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
