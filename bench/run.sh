#!/bin/sh
# Runs every benchmark of a Release build and writes OUT/results.json (OUT defaults to
# BUILD/bench) and a table: the primitives through Google Benchmark, then every driver in
# bench/drivers/, each of which writes OUT/NAME.figures.json.
# Usage: bench/run.sh BUILD [OUT]
set -eu
build=${1:-build-bench}
top=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$build/bench}
mkdir -p "$out"
rm -f "$out"/*.figures.json
"$build/bench/quibbo_bench_primitives" --benchmark_format=json --benchmark_min_time=0.2 \
    > "$out/primitives.json"
for driver in "$top"/bench/drivers/*.sh; do
    [ -e "$driver" ] || continue
    echo "--- $(basename "$driver" .sh)"
    sh "$driver" "$build" "$out"
done
echo "---"
python3 "$top/bench/collect.py" "$out"
