#!/bin/sh
# Builds the web edition with Debian's emscripten into a static site: the program, the page, the
# data files and the icons go into BUILD_FOLDER/site, which tools/web_site.py publishes into
# SITE_FOLDER under names that change with each file's content.
# Usage: tools/web.sh BUILD_FOLDER SITE_FOLDER DATA_FOLDER JOBS ASSETS_TOOL
set -eu
build=$1
site=$2
data=$3
jobs=$4
assets=$5
# Debian's emscripten runs its JavaScript helpers (acorn) with the node on PATH, which finds
# Debian's node modules only when told where they are.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
stage=$(mkdir -p "$build" && cd "$build" && pwd)/site
# Built for size: the page loads the program before every first start, and a frame's work is
# far too small for -O3's speed to show.
if ! grep -qx "QUIBBO_SITE_DIR:PATH=$stage" "$build/CMakeCache.txt" 2>/dev/null ||
    ! grep -qx "CMAKE_BUILD_TYPE:STRING=MinSizeRel" "$build/CMakeCache.txt"; then
    emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DQUIBBO_SITE_DIR="$stage" >/dev/null
fi
cmake --build "$build" -j "$jobs"
cp "$data"/klotzo.pal "$data"/lev.dat "$data"/yellow.fnx "$data"/hint1.vpc "$data"/klotzo.vpc "$stage"/
# The tab's icon, the home screen's of phones that read the page's link, the manifest's two.
"$assets" icons "$build/icons" 32 180 192 512
for size in 32 180 192 512; do
    cp "$build/icons/${size}x$size/apps/quibbo.png" "$stage/icon-$size.png"
done
python3 tools/web_site.py "$stage" "$site"
