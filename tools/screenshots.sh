#!/bin/sh
# Makes the README's two screenshots with the headless runner, from the key script
# docs/screenshots/game.keys, into OUT_DIR (title.png and game.png); `make screenshots` makes
# them in docs/screenshots/ after a deliberate change to the art, and a test makes them afresh
# to compare. Usage: tools/screenshots.sh BUILD_DIR OUT_DIR
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/data/* "$work"/
cd "$work"
# The run stops itself at 15 s of virtual time, which the runner reports with exit code 124.
status=0
"$build/platform/headless/quibbo-headless" --keys "$root/docs/screenshots/game.keys" \
    --shot 400:"$out/title.png" --shot 14500:"$out/game.png" --until 15000 2>/dev/null ||
    status=$?
if [ "$status" -ne 124 ]; then
    echo "screenshots: the runner ended with $status, not at the time limit" >&2
    exit 1
fi
