#!/bin/sh
# Runs every benchmark of a Release build and writes BUILD/bench/results.json and a table.
# Usage: bench/run.sh BUILD
set -eu
build=${1:-build-bench}
top=$(cd "$(dirname "$0")/.." && pwd)
out="$build/bench"
mkdir -p "$out"
"$build/bench/quibbo_bench_primitives" --benchmark_format=json --benchmark_min_time=0.2 \
    > "$out/primitives.json"
for driver in "$top"/bench/drivers/*.sh; do
    [ -e "$driver" ] || continue
    sh "$driver" "$build" "$out"
done
python3 "$top/bench/collect.py" "$out"
