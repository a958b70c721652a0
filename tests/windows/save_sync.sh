#!/bin/sh
# A save under Wine flushes the fresh list to the disk before it replaces the old one: the
# headless runner saves a name under strace, with Wine's file trace on its standard error, and
# the fsync that FlushFileBuffers becomes in Wine, of the fresh file, comes before Wine's trace
# of ReplaceFileW or MoveFileExW putting it in place. Without it, a power cut just after the save
# can leave an empty list where the old one was.
#
# Usage: save_sync.sh QUIBBO_HEADLESS.exe DATA_DIR. Exits 77 (skipped) without Wine or strace,
# or where strace may not trace.
set -eu
runner=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$(cd "$2" && pwd)
wine=$(cd "$(dirname "$0")/../.." && pwd)/tools/windows/wine-run.sh
for tool in wine strace; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
strace -o /dev/null true 2>/dev/null || { echo "skipped: strace may not trace here"; exit 77; }
work=$(mktemp -d /tmp/quibbo-windows-sync-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cp "$runner" "$data"/klotzo.pal "$data"/lev.dat "$data"/yellow.fnx "$data"/hint1.vpc \
    "$data"/klotzo.vpc "$work/"
# A list of zeros lets any game's score in, so the game asks for the name Anna.
for place in 1 2 3 4 5 6 7 8 9 10; do
    printf '\001-'
    head -c 23 /dev/zero
done >"$work/scores.hgh"
printf '500 tap P\n600 press Esc\n700 release Esc\n1000 type Anna\n1100 tap Enter\n1500 tap Q\n' \
    >"$work/name.keys"
status=0
(cd "$work" && WINEDEBUG=trace+file strace -f -y -s 200 -e trace=fsync,fdatasync,write \
    -o trace.txt "$wine" "$(basename "$runner")" --keys name.keys >out.txt 2>err.txt) ||
    status=$?
[ "$status" -eq 0 ] || fail "the save: exit code $status: $(grep -v ':trace:' "$work/err.txt")"
[ "$(head -c 5 "$work/scores.hgh" | tail -c 4)" = Anna ] || fail "the name was not saved"
# The line numbers of the fresh file's first sync and of the first replacement of the list.
synced=$(grep -n -m 1 -E 'f(data)?sync\([0-9]+<[^>]*/scores\.hgh\.[^>]*\.tmp>' "$work/trace.txt" |
    cut -d: -f1)
replaced=$(grep -n -m 1 -E 'trace:file:(ReplaceFileW|MoveFileWithProgressW) .*scores\.hgh' \
    "$work/trace.txt" | cut -d: -f1)
[ -n "$replaced" ] || fail "Wine's trace shows no replacement of the list"
[ -n "$synced" ] || fail "the fresh list was never synced to the disk"
[ "$synced" -lt "$replaced" ] || fail "the fresh list was synced only after its replacement"
echo "passed: the fresh list synced (trace line $synced) before it replaced the list ($replaced)"
