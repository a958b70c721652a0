#!/bin/sh
# Builds the web edition with Debian's emscripten into a static site.
# Usage: tools/web.sh BUILD_FOLDER SITE_FOLDER DATA_FOLDER JOBS
set -eu
build=$1
site=$2
data=$3
jobs=$4
# Debian's emscripten runs its JavaScript helpers (acorn) with the node on PATH, which finds
# Debian's node modules only when told where they are.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUIBBO_SITE_DIR="$site" >/dev/null
fi
cmake --build "$build" -j "$jobs"
cp "$data"/klotzo.pal "$data"/lev.dat "$data"/yellow.fnx "$data"/hint1.vpc "$data"/klotzo.vpc "$site"/
