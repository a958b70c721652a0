#!/bin/sh
# The desktop smoke test: the real `quibbo` in a virtual X display. It starts the game in a
# fresh folder with the data files, checks that the window shows the title picture, types P,
# plays a few moves, checks that the window shows the playing screen, ends the game with Esc
# and quits with Q, then checks the exit code and the best-scores file. A game with no display
# must say so and end with its own exit code.
#
# Usage: run.sh BUILD_DIR SCREEN_CHECK. Exits 77 (skipped) when Xvfb, xdotool or xwd is
# missing; `make test` installs them.
set -eu
build=$(cd "$1" && pwd)
check=$2
for tool in Xvfb xdotool xwd; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed (make deps installs it)"
        exit 77
    fi
done

work=$(mktemp -d /tmp/quibbo-smoke-XXXXXX)
xvfb=""
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for log in stdout stderr; do
        [ -s "$work/game/$log" ] && { echo "--- game $log:"; cat "$work/game/$log"; }
    done
    exit 1
}

mkdir "$work/game" "$work/shots"
"$build/quibbo-assets" write "$work/game" >/dev/null
data="$work/game"

# Without a display: one line that says so, and the exit code kept for it.
status=0
(cd "$data" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$build/quibbo" \
    >"$work/nodisplay.out" 2>"$work/nodisplay.err") || status=$?
[ "$status" -eq 120 ] || fail "without a display the exit code is $status, not 120"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "without a display: $(cat "$work/nodisplay.err")"
grep -q "display" "$work/nodisplay.err" || fail "the no-display line does not say so"
echo "no display: $(cat "$work/nodisplay.err")"
rm -f "$data/scores.hgh"

# A display of its own: Xvfb picks a free number and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

(cd "$data" && exec "$build/quibbo" >stdout 2>stderr) &
game=$!
window=$(timeout 20 xdotool search --sync --name '^QUIBBO$' | head -n 1) || fail "no window titled QUIBBO"
# No window manager here: give the window the keyboard directly.
xdotool windowfocus --sync "$window"

shot=0
# Waits until the window shows the picture over at least the share given, up to 15 seconds.
expect_screen() {
    picture=$1 low=$2 high=$3 what=$4
    tries=0
    while :; do
        shot=$((shot + 1))
        file="$work/shots/$shot.xwd"
        xwd -silent -id "$window" -out "$file" || fail "no screenshot of the window"
        if result=$("$check" "$file" "$data/klotzo.pal" "$data/$picture" "$low" "$high"); then
            echo "$what: $result"
            return 0
        fi
        tries=$((tries + 1))
        [ $tries -lt 75 ] || fail "$what: $result"
        kill -0 "$game" 2>/dev/null || fail "$what: the game has ended"
        sleep 0.2
    done
}
# Holds a key long enough for the play loop to see it (it looks once per 12.6 ms frame).
hold() {
    xdotool keydown "$1"
    sleep "${2:-0.1}"
    xdotool keyup "$1"
    sleep 0.1
}

expect_screen klotzo.vpc 0.80 1.00 "title screen"
# The title picture, not the playing screen's.
"$check" "$work/shots/$shot.xwd" "$data/klotzo.pal" "$data/hint1.vpc" 0 0.5 >/dev/null ||
    fail "the title screen looks like the playing screen"

xdotool key p
expect_screen hint1.vpc 0.60 1.00 "playing screen"
first=$shot
hold Left
hold Left
hold Up
hold Right
hold Down 0.6
expect_screen hint1.vpc 0.60 1.00 "game in progress"
cmp -s "$work/shots/$first.xwd" "$work/shots/$shot.xwd" && fail "the game did not move"

hold Escape
expect_screen klotzo.vpc 0.80 1.00 "title screen after the game"
xdotool key q

status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "quitting ended the game with exit code $status"
[ "$(wc -c <"$data/scores.hgh")" -eq 250 ] || fail "scores.hgh is not 250 bytes"
echo "passed: the title, a game and Quit with exit code 0"
