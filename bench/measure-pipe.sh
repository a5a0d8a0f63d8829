#!/usr/bin/env bash
# The engine of the cost sheet side by side with earlier commits, on a busy
# machine: bench/PipeBench.cpp built against this tree's report library and
# against each OTHER tree's (a checkout of an earlier commit with its release
# build in OTHER/build/release, made beforehand), then run from all of them in
# turn, round after round, pinned to a few processors while load generators
# keep other processors busy.
#
#   bash bench/measure-pipe.sh [BUILD_DIR] OTHER...
#
# Settings, from the environment:
#   ROUNDS  rounds (24); each runs every program once per part, which goes
#           first rotating from round to round
#   PARTS   of "pipe format sheet" (all): see bench/PipeBench.cpp
#   CORES   processors of the measured programs (0,1,2); `format` runs on the
#           first of them alone
#   LOAD    load generators (8), one per processor outside CORES
#   RUNS    runs of pipe and format in each process, their median taken (5)
#   ROWS    rows (1000000)
#   SETTLE  seconds the load generators run before the first round, so that
#           the load average has risen (60 where LOAD is above 0)
#
# Every sample goes to BUILD_DIR/pipe-bench/samples.tsv with the load average
# (one minute) at its start. At the end: per part and program the median, and
# for this tree against each OTHER the median of the ratios of the rounds'
# pairs with their quartiles and n. It asserts nothing about time.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release}"
shift || true
[[ $# -ge 1 ]] || { echo "usage: $0 [BUILD_DIR] OTHER_TREE..." >&2; exit 2; }
build="$(cd "$build" && pwd)"
rounds="${ROUNDS:-24}"
parts="${PARTS:-pipe format sheet}"
cores="${CORES:-0,1,2}"
load="${LOAD:-8}"
runs="${RUNS:-5}"
rows="${ROWS:-1000000}"
work="$build/pipe-bench"
mkdir -p "$work"

# One harness for every tree: the same source and flags, each tree's library.
names=()
make_program() {  # NAME SOURCE_TREE LIBRARY_BUILD
  local out="$work/$1"
  mkdir -p "$out"
  g++ -std=c++20 -O3 -DNDEBUG -Wall -Wextra -Wpedantic -Werror -I"$2" "$here/bench/PipeBench.cpp" \
    "$3/report/libreport.a" "$3/cost/libcost.a" -pthread -o "$out/pipe_bench"
  names+=("$1")
}
this="this-$(git -C "$here" rev-parse --short HEAD)$(git -C "$here" diff --quiet HEAD -- report cost || echo +)"
make_program "$this" "$here" "$build"
for other in "$@"; do
  other="$(cd "$other" && pwd)"
  make_program "$(git -C "$other" rev-parse --short HEAD)" "$other" "$other/build/release"
done

# The load generators, on processors outside CORES, for as long as the rounds last.
IFS=, read -r -a measured <<<"$cores"
first_core="${measured[0]}"
free_cores=()
for ((c = 0; c < $(nproc); ++c)); do
  [[ ",$cores," == *",$c,"* ]] || free_cores+=("$c")
done
load_pids=()
stop_load() { for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop_load EXIT
for ((i = 0; i < load && i < ${#free_cores[@]}; ++i)); do
  taskset -c "${free_cores[$i]}" "$work/${names[0]}/pipe_bench" load --seconds=36000 &
  load_pids+=($!)
done

settle="${SETTLE:-$((load > 0 ? 60 : 0))}"
sleep "$settle"

samples="$work/samples.tsv"
printf 'round\tpart\tprogram\tload\tvalue\tplain\n' >"$samples"
count=${#names[@]}
for ((round = 1; round <= rounds; ++round)); do
  for part in $parts; do
    for ((k = 0; k < count; ++k)); do
      name="${names[$(((k + round) % count))]}"
      program="$work/$name/pipe_bench"
      avg="$(cut -d' ' -f1 /proc/loadavg)"
      case "$part" in
        pipe) line="$(taskset -c "$cores" "$program" pipe --rows="$rows" --runs="$runs")"
              printf '%s\tpipe\t%s\t%s\t%s\t\n' "$round" "$name" "$avg" "$(awk '{print $2}' <<<"$line")" ;;
        format) line="$(taskset -c "$first_core" "$program" format --rows="$rows" --runs="$runs")"
                printf '%s\tformat\t%s\t%s\t%s\t\n' "$round" "$name" "$avg" "$(awk '{print $2}' <<<"$line")" ;;
        sheet) mkdir -p "$work/$name/sheets"
               line="$(taskset -c "$cores" "$program" sheet --rows="$rows" --dir="$work/$name/sheets")"
               printf '%s\tsheet\t%s\t%s\t%s\t%s\n' "$round" "$name" "$avg" "$(awk '{print $2}' <<<"$line")" \
                 "$(awk '{print $5}' <<<"$line")" ;;
      esac
    done >>"$samples"
  done
  echo "round $round of $rounds, load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
done
stop_load
for name in "${names[@]}"; do rm -rf "$work/$name/sheets"; done

python3 - "$samples" "$this" "$cores" "$load" <<'EOF'
import csv, statistics, sys
path, this, cores, load = sys.argv[1:]
rows = list(csv.DictReader(open(path), delimiter="\t"))
def quartiles(values):
    values = sorted(values)
    if len(values) < 2:
        return values[0], values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], statistics.median(values), q[2]
loads = [float(r["load"]) for r in rows]
print(f"processors {cores}, {load} load generators, load average {min(loads):.1f} to {max(loads):.1f}"
      f" (median {statistics.median(loads):.1f})")
units = {"pipe": "ns/row", "format": "ns/row", "sheet": "s"}
for part in ("pipe", "format", "sheet"):
    mine = [r for r in rows if r["part"] == part]
    if not mine:
        continue
    names = sorted({r["program"] for r in mine}, key=lambda n: n != this)
    print(f"\n{part} ({units[part]})")
    for name in names:
        values = [float(r["value"]) for r in mine if r["program"] == name]
        q1, m, q3 = quartiles(values)
        line = f"  {name:16} median {m:.4g} (IQR {q1:.4g}-{q3:.4g}, n = {len(values)})"
        if part == "sheet":
            ratio = [float(r["value"]) / float(r["plain"]) for r in mine if r["program"] == name]
            p1, pm, p3 = quartiles(ratio)
            line += f"; / plain write {pm:.2f} (IQR {p1:.2f}-{p3:.2f})"
        print(line)
    by = {(r["round"], r["program"]): float(r["value"]) for r in mine}
    for name in names[1:]:
        ratios = [by[(k, this)] / by[(k, name)] for (k, p) in by if p == name and (k, this) in by]
        q1, m, q3 = quartiles(ratios)
        print(f"  {this} / {name}: median {m:.2f} (IQR {q1:.2f}-{q3:.2f}, n = {len(ratios)})")
EOF
