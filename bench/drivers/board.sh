#!/bin/sh
# The board server under load on 127.0.0.1 (tests/board/load.py), with SQLite and with a
# PostgreSQL cluster of its own: runs checked per second per core, the 99th percentile time to
# answer, and that no run answered "kept" is missing from the board afterwards; then
# bench/board_siege.py: /health beside 100 silent and 14 slow connections, and runs checked per
# second with one worker and with every core.
# Usage: board.sh BUILD OUT
set -eu
build=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -x "$build/quibbo-board" ]; then
    echo "board: skipped, quibbo-board is not built"
    exit 0
fi
for store in sqlite postgres; do
    python3 "$top/tests/board/load.py" "$build" --runs 400 --clients 32 --store $store \
        --figures "$out/board-$store.part"
done
python3 "$top/bench/board_siege.py" "$build" "$out/board-siege.part"
python3 -c 'import json, sys; json.dump(sum((json.load(open(p)) for p in sys.argv[2:]), []), open(sys.argv[1], "w"), indent=1)' \
    "$out/board.figures.json" "$out/board-sqlite.part" "$out/board-postgres.part" \
    "$out/board-siege.part"
rm -f "$out/board-sqlite.part" "$out/board-postgres.part" "$out/board-siege.part"
