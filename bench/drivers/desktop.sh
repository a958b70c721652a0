#!/bin/sh
# The desktop game under Xvfb beside Debian's ltris, which this installs: first window, CPU on
# the title screen and in play, peak memory, the time from a key to the picture
# (bench/desktop_bench.py).
# Usage: desktop.sh BUILD OUT
set -eu
build=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -x "$build/quibbo" ] || [ ! -x "$build/bench/quibbo_bench_window_watch" ] ||
    [ ! -x "$build/bench/quibbo_bench_key_latency" ]; then
    echo "desktop: skipped, the desktop game is not built"
    exit 0
fi
"$top/tools/setup.sh" ltris xvfb xdotool x11-apps
python3 "$top/bench/desktop_bench.py" "$build" "$out/desktop.figures.json"
