#!/bin/sh
# The headless simulation: a scripted game and the bot's long games in frames per wall second,
# quibbo-headless's start-up and peak memory. Runs in a fresh folder with the data files.
# Usage: headless.sh BUILD OUT
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d /tmp/quibbo-bench-headless-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$build/quibbo-assets" write "$work" >/dev/null
"$build/bench/quibbo_bench_headless" "$out/headless.figures.json" "$work" \
    "$build/platform/headless/quibbo-headless" "$build/bench/quibbo_bench_launch"
