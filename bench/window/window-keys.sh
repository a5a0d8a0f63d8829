# The calculator's window driven by xdotool, for the window benchmarks
# (measure-window.sh, measure-window-wine.sh), which source this file. The
# caller sets `window` (the main window's id) and X, Y (its corner on the
# screen), defines other_windows (the program's windows but the main one,
# which the class names differently on Linux and under Wine) and may set
# alone_tries (how many 50 ms looks wait_alone takes, 1200 unless set).

# Places of the controls in the window, in pixels from its corner.
declare -A place=([runFrom]="99 15" [runTo]="195 15" [step]="383 15" [calculate]="597 15" [letter]="488 557")
click() {
  local at
  read -ra at <<<"${place[$1]}"
  xdotool mousemove --sync $((X + at[0])) $((Y + at[1])) click 1
}
type_into() {
  click "$1"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
}
# Waits until no window but the main one is shown.
wait_alone() {
  for _ in $(seq "${alone_tries:-1200}"); do [ -z "$(other_windows)" ] && return 0; sleep 0.05; done
  echo "a dialog stays open" >&2; exit 1
}
# Clicks «Рассчитать» and waits for the large-sheet question.
ask() {
  wait_alone
  click calculate
  for _ in $(seq 200); do [ -n "$(other_windows)" ] && return 0; sleep 0.05; done
  echo "no large-sheet question" >&2; exit 1
}
