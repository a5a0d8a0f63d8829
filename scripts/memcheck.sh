#!/usr/bin/env bash
# Runs the styled button's tests under valgrind's memcheck in the debug build.
# Any invalid read or write, use of uninitialised memory, bad free or definite
# leak makes it fail. scripts/valgrind.supp holds only what the system's own
# libraries (fontconfig, glib, dbus) keep for the life of the process.
# Extra arguments go to the test program, e.g. --gtest_filter=XpBInput*.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v valgrind >/dev/null || { echo "memcheck: valgrind is not installed (apt-get install valgrind)" >&2; exit 2; }

cmake --preset debug >/dev/null
cmake --build --preset debug --target widgets_tests

tests=build/debug/widgets/tests/widgets_tests
exec valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  --track-origins=yes --num-callers=40 --suppressions=scripts/valgrind.supp \
  "$tests" "$@"
