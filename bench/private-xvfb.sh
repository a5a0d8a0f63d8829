# shellcheck shell=bash
# Sourced by the benchmark scripts: start_private_xvfb FOLDER [XVFB_ARGUMENT...]
# starts an Xvfb of 1280 x 1024 that picks a free display itself and writes
# its number (into FOLDER/display) once it accepts clients, so two runs side
# by side never share a server; sets `xvfb` to its process and exports
# DISPLAY. Exits the script when no display comes within 10 s. The caller
# kills "$xvfb" when it is done.
start_private_xvfb() {
  local folder=$1
  shift
  Xvfb "$@" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" >/dev/null 2>&1 &
  xvfb=$!
  local _
  for _ in $(seq 200); do
    [ -s "$folder/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.05
  done
  [ -s "$folder/display" ] || { echo "Xvfb gave no display within 10 s" >&2; exit 1; }
  DISPLAY=":$(head -n 1 "$folder/display")"
  export DISPLAY
}
