#!/bin/sh
# The desktop program's command line, on the real `quibbo`: --version and --help end at once
# with 0, a word it cannot read ends with 64 and the usage line, before any window opens; and
# --data and --scores put the game's files where they say; --replay with --video makes the
# video without a display, the same file as quibbo-headless makes.
#
# Usage: options.sh BUILD_DIR.
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/quibbo-options-XXXXXX)
game=""
trap '[ -n "$game" ] && kill "$game" 2>/dev/null; rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
export ASAN_OPTIONS

status=0
"$build/quibbo" --version >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "--version ended with $status"
grep -Eq '^quibbo [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version printed: $(cat "$work/out")"
status=0
"$build/quibbo" --help >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] && grep -q -- '--fullscreen' "$work/out" || fail "--help ended with $status"
for words in "--nonsense" "--window extra" "--help=1"; do
    status=0
    # shellcheck disable=SC2086 # the words are meant to split
    "$build/quibbo" $words >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 64 ] || fail "'$words' ended with $status, not 64"
    grep -q '^Usage: quibbo' "$work/err" || fail "'$words' printed no usage line: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "'$words' wrote to standard output"
done
status=0
"$build/quibbo" --record a.rec --replay b.rec >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 64 ] || fail "--record with --replay ended with $status, not 64"
grep -q -- '--record and --replay cannot be given together' "$work/err" ||
    fail "--record with --replay said: $(cat "$work/err")"
# A recording that cannot be made where --record names it: one line naming it, and the exit
# code of a file that cannot be written, as a video's; the game does not start.
status=0
"$build/quibbo" --record "$work/no/such/run.replay" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 73 ] || fail "--record into a missing folder ended with $status, not 73"
[ "$(cat "$work/err")" = "quibbo: cannot write $work/no/such/run.replay: No such file or directory" ] ||
    fail "--record into a missing folder said: $(cat "$work/err")"
# A playback from a folder without the data files makes no folder for a list of the player's:
# it plays on the recording's own copy.
mkdir "$work/home" "$work/empty"
status=0
(cd "$work/empty" && env -u XDG_DATA_HOME HOME="$work/home" "$build/quibbo" --replay "$work/none.replay" \
    >"$work/out" 2>"$work/err") || status=$?
[ "$status" -eq 65 ] || fail "--replay of a missing recording ended with $status, not 65: $(cat "$work/err")"
[ -z "$(ls -A "$work/home")" ] || fail "--replay made $(find "$work/home" -mindepth 1 | head -n 1)"
echo "command lines: --version, --help, three unreadable ones, --record with --replay and into a missing folder"

# --data and --scores from an empty folder, on SDL's offscreen driver (no display needed): the
# list is made where --scores says, the game gets to its title screen on the data of --data,
# and the start folder stays empty. A folder that is not there ends the game with error 3 (path not found).
mkdir "$work/data" "$work/start"
"$build/quibbo-assets" write "$work/data" >/dev/null
(cd "$work/start" && exec env SDL_VIDEODRIVER=offscreen "$build/quibbo" --data "$work/data" \
    --scores "$work/kept/list.hgh" >"$work/out" 2>"$work/err") &
game=$!
tries=0
until [ -s "$work/kept/list.hgh" ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] && kill -0 "$game" 2>/dev/null || fail "no list at --scores: $(cat "$work/err")"
    sleep 0.1
done
sleep 0.5
kill -0 "$game" 2>/dev/null || fail "the game ended on the data of --data: $(cat "$work/err")"
kill "$game"
wait "$game" 2>/dev/null || true
game=""
[ "$(wc -c <"$work/kept/list.hgh")" -eq 250 ] || fail "the list at --scores is not 250 bytes"
[ -z "$(ls -A "$work/start")" ] || fail "the game wrote into its start folder: $(ls -A "$work/start")"
status=0
(cd "$work/start" && env SDL_VIDEODRIVER=offscreen "$build/quibbo" --data "$work/none" \
    --scores "$work/kept/list.hgh" >"$work/out" 2>"$work/err") || status=$?
[ "$status" -eq 3 ] || fail "--data of a missing folder ended with $status, not 3"
grep -q "klotzo.pal" "$work/err" || fail "the report does not name the file: $(cat "$work/err")"

# A recorded game made into a video with no display at all: the same bytes as the headless
# runner's video of it, and the start folder as it was; a video into a missing folder is
# refused with 73 before the run.
mkdir "$work/golden" "$work/video"
"$build/quibbo-golden" --data "$work/golden" >/dev/null
top=$(cd "$(dirname "$0")/../../.." && pwd)
status=0
(cd "$work/video" && env -u DISPLAY -u WAYLAND_DISPLAY "$build/quibbo" --data "$work/golden" \
    --replay "$top/tests/golden/short_game.replay" --video "$work/desktop.webm" \
    --video-size 640x480 >"$work/out" 2>"$work/err") || status=$?
[ "$status" -eq 0 ] || fail "--video ended with $status: $(cat "$work/err")"
[ -z "$(ls -A "$work/video")" ] || fail "--video wrote into its start folder: $(ls -A "$work/video")"
(cd "$work/golden" && "$build/platform/headless/quibbo-headless" --replay \
    "$top/tests/golden/short_game.replay" --video "$work/headless.webm" --video-size 640x480) ||
    fail "the runner's --video failed"
cmp -s "$work/desktop.webm" "$work/headless.webm" || fail "the desktop's video is not the runner's"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$build/quibbo" --data "$work/golden" \
    --replay "$top/tests/golden/short_game.replay" --video "$work/none/run.webm" \
    >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 73 ] || fail "--video into a missing folder ended with $status, not 73"
grep -q "^quibbo: cannot write the video $work/none/run.webm: No such file or directory$" \
    "$work/err" || fail "--video into a missing folder said: $(cat "$work/err")"

# --daily: the run's recording names the day and holds the day's time of the table that every
# edition's test holds to (tests/daily_days.txt); without a day it is today's, in UTC. The game
# is ended as a closed window ends it (SDL takes SIGTERM for that), which the recording keeps.
daily_run() {
    rm -f "$work/daily.rec" "$work/daily.hgh"
    (cd "$work/start" && exec env SDL_VIDEODRIVER=offscreen "$build/quibbo" --data "$work/data" \
        --scores "$work/daily.hgh" --record "$work/daily.rec" "$@" >"$work/out" 2>"$work/err") &
    game=$!
    # The recording is written when the run ends: once the new list is made, the window opens
    # and the time is read; a moment later the title screen waits for a key.
    tries=0
    until [ -s "$work/daily.hgh" ]; do
        tries=$((tries + 1))
        [ $tries -lt 100 ] && kill -0 "$game" 2>/dev/null || fail "--daily $*: no list: $(cat "$work/err")"
        sleep 0.1
    done
    sleep 0.5
    kill -0 "$game" 2>/dev/null || fail "--daily $*: the game ended: $(cat "$work/err")"
    kill -TERM "$game"
    wait "$game" 2>/dev/null || true
    game=""
    tail -n 1 "$work/daily.rec" | grep -q " end 0$" || fail "--daily $*: the recording has no end"
}
days=0
while read -r day time; do
    case "$day" in [0-9]*) ;; *) continue ;; esac
    daily_run --daily "$day"
    grep -qx "daily $day" "$work/daily.rec" || fail "--daily $day: no daily line"
    grep -qx "time $time" "$work/daily.rec" || fail "--daily $day: $(grep '^time' "$work/daily.rec"), not $time"
    days=$((days + 1))
done <"$(dirname "$0")/../../daily_days.txt"
[ "$days" -ge 8 ] || fail "the table of days has $days rows"
daily_run --daily
grep -qx "daily $(date -u +%Y-%m-%d)" "$work/daily.rec" || fail "--daily alone: $(grep '^daily' "$work/daily.rec")"
echo "passed: the command lines, --data and --scores from an empty folder, --video and --daily"
