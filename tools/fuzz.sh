#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 30) from its
# checked-in seeds; new findings go to build-fuzz/corpus/, crashes to build-fuzz/findings/.
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${1:-30}
[ $# -gt 0 ] && shift
targets=${*:-"fuzz_picture fuzz_palette fuzz_tiles fuzz_font fuzz_scores fuzz_drawtext fuzz_cp437 fuzz_script fuzz_recording"}
cmake -S . -B build-fuzz -DQUIBBO_FUZZ=ON -DQUIBBO_DESKTOP=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
built=""
for target in $targets; do
    [ -d "tests/fuzz/corpus/$target" ] && built="$built $target"
done
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target $built
mkdir -p build-fuzz/findings
for target in $built; do
    mkdir -p "build-fuzz/corpus/$target"
    echo "== $target for ${seconds}s"
    # Absolute paths: the targets work in a scratch folder of their own.
    "$top/build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$top/build-fuzz/findings/" "$top/build-fuzz/corpus/$target" \
        "$top/tests/fuzz/corpus/$target" 2>&1 |
        grep -E '^(stat::number_of_executed_units|==[0-9]+==|SUMMARY|#[0-9]+ +DONE)' || true
    for finding in build-fuzz/findings/*; do
        [ -e "$finding" ] || continue
        echo "$target found a fault: $finding"
        exit 1
    done
done
