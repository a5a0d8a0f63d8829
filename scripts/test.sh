#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build
# (with the web page's tests, web.*, which build the engine for the browser
# and drive Debian's chromium), the same tests under the address and
# undefined-behaviour sanitizers, the Windows stage (every test built for
# Windows and run under Wine, the buttons' faces against the Linux build's,
# the installer end to end), the button's tests under valgrind's memcheck,
# and each fuzz target for a bounded time (FUZZ_SECONDS, 30 by default). Any
# failure stops it with a non-zero
# exit; each stage passes or fails by its own exit status, never by reading
# another tool's printed summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
jobs=$(nproc)
passed=()
# Each stage's time, printed at its end: a stage ends where it is added to
# `passed`.
stage_start=$SECONDS
trap 'if [[ $BASH_COMMAND == passed+=* ]]; then
  echo "-- stage took $((SECONDS - stage_start)) s ($SECONDS s since the start)"; stage_start=$SECONDS; fi' DEBUG
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  passed+=("$preset")
done
echo "== windows-cross (tests under Wine)"
scripts/windows-tests.sh
passed+=(windows-cross)
echo "== memcheck"
scripts/memcheck.sh
passed+=(memcheck)
echo "== fuzz"
scripts/fuzz.sh
passed+=(fuzz)
echo "all stages passed: ${passed[*]}"
