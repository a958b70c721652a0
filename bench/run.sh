#!/bin/sh
# Runs the benchmarks of a Release build and writes OUT/results.json (OUT defaults to
# BUILD/bench) and a table: the primitives through Google Benchmark, then every driver in
# bench/drivers/, each of which writes OUT/NAME.figures.json. Given PARTs (primitives, or a
# driver's name such as pacing), runs only those; the figures of the other parts that an earlier
# run left in OUT stay in the table.
# Usage: bench/run.sh BUILD [OUT [PART...]]
set -eu
build=${1:-build-bench}
top=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$build/bench}
if [ $# -gt 2 ]; then
    shift 2
    parts="$*"
else
    rm -f "$out"/*.figures.json "$out/primitives.json"
    parts="primitives"
    for driver in "$top"/bench/drivers/*.sh; do
        [ -e "$driver" ] && parts="$parts $(basename "$driver" .sh)"
    done
fi
for part in $parts; do
    if [ "$part" != primitives ] && [ ! -e "$top/bench/drivers/$part.sh" ]; then
        echo "bench/run.sh: no part \"$part\": primitives or one of bench/drivers/*.sh" >&2
        exit 2
    fi
done
mkdir -p "$out"
for part in $parts; do
    echo "--- $part"
    if [ "$part" = primitives ]; then
        rm -f "$out/primitives.json"
        "$build/bench/quibbo_bench_primitives" --benchmark_format=json --benchmark_min_time=0.2 \
            > "$out/primitives.json.part"
        mv "$out/primitives.json.part" "$out/primitives.json"
    else
        rm -f "$out/$part.figures.json"
        sh "$top/bench/drivers/$part.sh" "$build" "$out"
    fi
done
echo "---"
python3 "$top/bench/collect.py" "$out"
