#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 30) from its
# checked-in seeds; new findings go to build-fuzz/corpus/, crashes to build-fuzz/findings/.
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]
set -eu
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${1:-30}
[ $# -gt 0 ] && shift
cmake -S . -B build-fuzz -DQUIBBO_FUZZ=ON -DQUIBBO_DESKTOP=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# Every target tests/fuzz/CMakeLists.txt defines, unless named here.
targets=${*:-$(cat build-fuzz/tests/fuzz/targets.txt)}
built=""
for target in $targets; do
    [ -d "tests/fuzz/corpus/$target" ] && built="$built $target"
done
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" --target $built
mkdir -p build-fuzz/findings
# The targets' scratch folders go into a folder of this run's, which must be empty after each.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quibbo-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
for target in $built; do
    mkdir -p "build-fuzz/corpus/$target"
    echo "== $target for ${seconds}s"
    # Absolute paths: the targets work in a scratch folder of their own.
    TMPDIR=$scratch "$top/build-fuzz/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$top/build-fuzz/findings/" "$top/build-fuzz/corpus/$target" \
        "$top/tests/fuzz/corpus/$target" 2>&1 |
        grep -E '^(stat::number_of_executed_units|==[0-9]+==|SUMMARY|#[0-9]+ +DONE)' || true
    for finding in build-fuzz/findings/*; do
        [ -e "$finding" ] || continue
        echo "$target found a fault: $finding"
        exit 1
    done
    if [ -n "$(ls -A "$scratch")" ]; then
        echo "$target left its scratch folder behind: $(ls "$scratch")"
        exit 1
    fi
done
