#!/bin/sh
# Videos of runs: the twenty-minute golden run (two games of the golden bot, on the golden data
# files) made into a WebM and an MP4 by quibbo-headless --video on one core (bench/video_bench.cpp).
# A build without FFmpeg's libraries makes no videos and has nothing to measure.
# Usage: video.sh BUILD OUT
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
if [ ! -x "$build/bench/quibbo_bench_video" ]; then
    echo "video.sh: this build makes no videos (no FFmpeg): nothing measured"
    exit 0
fi
work=$(mktemp -d /tmp/quibbo-bench-video-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$build/quibbo-golden" --data "$work" >/dev/null
"$build/quibbo-golden" --long 2 "$work/long.replay" >/dev/null
cd "$work"
"$build/bench/quibbo_bench_video" "$out/video.figures.json" \
    "$build/platform/headless/quibbo-headless" "$work/long.replay"
