#!/bin/sh
# The Windows edition under Wine beside the Linux build: the zip's and the installer's size,
# the first window and the CPU share in play (bench/windows_bench.py). Needs `make windows`.
# Usage: windows.sh BUILD OUT
set -eu
build=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -f "$top/build-windows/build/quibbo.exe" ] || [ ! -x "$build/quibbo" ] ||
    [ ! -x "$build/bench/quibbo_bench_window_watch" ]; then
    echo "windows: skipped, the Windows edition is not built (make windows)"
    exit 0
fi
python3 "$top/bench/windows_bench.py" "$build" "$top/build-windows" "$out/windows.figures.json"
