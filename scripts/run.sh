#!/usr/bin/env bash
# Installs what building and running need, builds the calculator alone (no
# tests, no benchmarks: build/app) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset app >/dev/null
cmake --build --preset app
program=build/app/ui/newspaper-cost
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Калькулятор собран ($program), но открыть его окно негде: нет графического дисплея — не задана ни переменная DISPLAY, ни WAYLAND_DISPLAY. Запустите run.sh в графическом сеансе рабочего стола." >&2
  exit 1
fi
exec "$program"
