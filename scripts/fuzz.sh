#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`: clang, address and
# undefined-behaviour sanitizers) and runs each one for a bounded time on a
# fresh copy of its seed corpus, all targets side by side. Inputs that crashed
# before (fuzz/crashes-found/<target>/) are run first; they must pass.
#
#   FUZZ_SECONDS  seconds per target (default 30; 0 runs the seeds only)
#   FUZZ_TARGETS  the targets to run, separated by blanks (default: every one
#                 the build has)
#
# Prints one line per target and exits non-zero if any target fails. Logs,
# the working corpus and any crashing input stay in build/fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${FUZZ_SECONDS:-30}
if ! [[ $seconds =~ ^[0-9]+$ ]]; then
  echo "FUZZ_SECONDS must be a whole number of seconds, not '$seconds'" >&2
  exit 2
fi

build=$root/build/fuzz
runs=$build/runs
mkdir -p "$runs"
build_failed() {
  tail -n 40 "$runs/build.log" >&2
  echo "fuzz: build failed (log: $runs/build.log)" >&2
  exit 1
}
cmake --preset fuzz >"$runs/build.log" 2>&1 || build_failed
# Every target the build has, as fuzz/CMakeLists.txt lists them.
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  mapfile -t targets <"$build/fuzz/targets.txt"
fi
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >>"$runs/build.log" 2>&1 || build_failed

# The sanitizers' run-time options, as the checked build's tests have them
# (the asan test preset in CMakePresets.json).
while IFS= read -r setting; do
  export "${setting?}"
done < <(python3 - "$root" <<'PRESETS'
import json, sys
root = sys.argv[1]
with open(root + "/CMakePresets.json") as presets:
    asan = next(p for p in json.load(presets)["testPresets"] if p["name"] == "asan")
for name, value in asan["environment"].items():
    print(name + "=" + value.replace("${sourceDir}", root))
PRESETS
)

# Runs one target; its one-line verdict goes to $runs/<target>/result.
run_target() {
  local name=$1
  local dir=$runs/$name
  local binary=$build/fuzz/fuzz_$name
  rm -rf "$dir"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  if [ -d "$root/fuzz/corpus/$name" ]; then
    cp -R "$root/fuzz/corpus/$name/." "$dir/corpus/"
  fi

  local known=()
  if [ -d "$root/fuzz/crashes-found/$name" ]; then
    mapfile -t known < <(find "$root/fuzz/crashes-found/$name" -type f | sort)
  fi
  if [ ${#known[@]} -gt 0 ] && ! "$binary" "${known[@]}" >"$dir/known.log" 2>&1; then
    echo "FAILED  a stored reproducer still fails (log: $dir/known.log)" >"$dir/result"
    return
  fi

  local options=(-artifact_prefix="$dir/artifacts/" -timeout=10 -print_final_stats=1)
  if [ -f "$root/fuzz/$name.dict" ]; then
    options+=(-dict="$root/fuzz/$name.dict")
  fi
  if [ "$seconds" -eq 0 ]; then
    options+=(-runs=0)
  else
    options+=(-max_total_time="$seconds")
  fi
  if "$binary" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1; then
    local executed
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
    echo "ok      ${executed:-?} inputs, corpus of $(find "$dir/corpus" -type f | wc -l)" >"$dir/result"
  else
    local found
    found=$(find "$dir/artifacts" -type f | head -n 1)
    echo "FAILED  ${found:-no input saved} (log: $dir/log)" >"$dir/result"
  fi
}

for name in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$name" ]; then
    echo "fuzz: no target fuzz_$name" >&2
    exit 2
  fi
  run_target "$name" &
done
wait

status=0
for name in "${targets[@]}"; do
  result=$(cat "$runs/$name/result" 2>/dev/null || echo "FAILED  no result")
  printf 'fuzz_%-16s %s\n' "$name" "$result"
  [[ $result == ok* ]] || status=1
done
exit $status
