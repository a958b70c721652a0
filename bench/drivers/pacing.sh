#!/bin/sh
# Pacing on the real clock with the desktop backend's timer and idle hint and no window:
# 1000 frames of 15000 units and 200 line-clear steps of 45000, then the other ways to wait.
# Usage: pacing.sh BUILD OUT
set -eu
build=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
if [ ! -x "$build/bench/quibbo_bench_pacing" ]; then
    echo "pacing: skipped, the desktop backend is not built"
    exit 0
fi
"$build/bench/quibbo_bench_pacing" "$out/pacing.figures.json"
