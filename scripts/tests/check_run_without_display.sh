#!/usr/bin/env bash
# check_run_without_display.sh RUN_SH
# Runs scripts/run.sh in a copy of the scripts folder whose set-up and build
# do nothing (a stand-in deps.sh and cmake), with and without a display:
# without one it must say so in Russian on standard error and exit with 1;
# with one it must start the program it built.
set -euo pipefail
run_sh=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/bin" "$tree/build/app/ui"
cp "$run_sh" "$tree/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$tree/bin/cmake"
printf '#!/bin/sh\necho started\n' >"$tree/build/app/ui/newspaper-cost"
chmod +x "$tree/scripts/deps.sh" "$tree/bin/cmake" "$tree/build/app/ui/newspaper-cost"

fail() { echo "FAIL: $*" >&2; exit 1; }

status=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY PATH="$tree/bin:$PATH" bash "$tree/scripts/run.sh" 2>&1 >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "without a display run.sh exited with $status, not 1"
expected="Калькулятор собран (build/app/ui/newspaper-cost), но открыть его окно негде: нет графического дисплея — не задана ни переменная DISPLAY, ни WAYLAND_DISPLAY. Запустите run.sh в графическом сеансе рабочего стола."
[ "$err" = "$expected" ] || fail "without a display run.sh said: $err"

out=$(env -u WAYLAND_DISPLAY DISPLAY=:0 PATH="$tree/bin:$PATH" bash "$tree/scripts/run.sh" 2>/dev/null)
[ "$out" = started ] || fail "with a display run.sh did not start the program: $out"
echo "run.sh: told in Russian that there is no display, and started the program where there is one"
