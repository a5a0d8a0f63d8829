#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build,
# the same tests under the address and undefined-behaviour sanitizers, the
# engine's tests built for Windows and run under Wine, the
# button's tests under valgrind's memcheck, and each fuzz target for a bounded
# time (FUZZ_SECONDS, 30 by default). Any failure stops it with a non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
passed=0
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  log=$(mktemp)
  ctest --preset "$preset" -j "$jobs" | tee "$log"
  passed=$((passed + $(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n 1)))
  rm -f "$log"
done
echo "== windows-cross (tests under Wine)"
log=$(mktemp)
scripts/windows-tests.sh | tee "$log"
passed=$((passed + $(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n 1)))
rm -f "$log"
echo "== memcheck"
scripts/memcheck.sh
echo "== fuzz"
scripts/fuzz.sh
echo "tests: $passed passed, 0 failed"
