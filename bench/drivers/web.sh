#!/bin/sh
# The web edition in Debian's chromium: the site's size, the first title picture, the browser's
# processor time and the frame period in play, keydown to canvas (bench/web_bench.js). Builds
# the site with `make web` first.
# Usage: web.sh BUILD OUT
set -eu
out=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
make --no-print-directory web web-test-deps >/dev/null
node bench/web_bench.js build-web "$out/web.figures.json"
