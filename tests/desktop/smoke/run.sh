#!/bin/sh
# The desktop smoke test: the real `quibbo` in a virtual X display. It starts the game in a
# fresh folder with the data files, checks that the window shows the title picture, types P,
# plays a few moves, checks that the window shows the playing screen, ends the game with Esc
# and quits with Q, then checks the exit code and the best-scores file. It records a run with
# a name entered and plays it back headless and in the window to the same end. It holds Down
# through a game over, and leaves the window during a game, with and without --no-pause. Then it closes the
# window in the middle of a game, which must end the program with exit code 0 too. A game with
# no display must say so and end with its own exit code. A damaged best-scores list must be
# reported on standard error and in a message box, which Enter dismisses, and without a display
# on standard error alone, at once.
#
# Usage: run.sh BUILD_DIR SCREEN_CHECK CLOSE_WINDOW FIND_WINDOW. Exits 77 (skipped) when Xvfb, xdotool or
# xwd is missing; `make test` installs them.
set -eu
build=$(cd "$1" && pwd)
check=$2
close=$3
find=$4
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
    if [ -n "${QUIBBO_SMOKE_KEEP:-}" ]; then cp -r "$work/shots" "$QUIBBO_SMOKE_KEEP"; fi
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

# Under the sanitizers the system's libraries (D-Bus, the X input method) keep a few blocks
# to the end, which is theirs to free; every other check stays on. The game's own memory is
# leak-checked by the unit tests.
ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
export ASAN_OPTIONS

mkdir "$work/game" "$work/shots"
"$build/quibbo-assets" write "$work/game" >/dev/null
data="$work/game"

# Without a display: one line that says so, and the exit code kept for it.
# A login without a display has a runtime folder but neither DISPLAY nor WAYLAND_DISPLAY.
mkdir -m 700 "$work/runtime"
status=0
(cd "$data" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime" \
    "$build/quibbo" >"$work/nodisplay.out" 2>"$work/nodisplay.err") || status=$?
[ "$status" -eq 120 ] || fail "without a display the exit code is $status, not 120"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "without a display: $(cat "$work/nodisplay.err")"
grep -q "display" "$work/nodisplay.err" || fail "the no-display line does not say so"
echo "no display: $(cat "$work/nodisplay.err")"

# A damaged best-scores list without a display: the report line alone, and no box to wait for.
damaged="Runtime error 100 at LoadHighScores scores.hgh"
head -c 100 "$data/scores.hgh" >"$work/damaged.hgh"
cp "$work/damaged.hgh" "$data/scores.hgh"
status=0
(cd "$data" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime" \
    timeout 20 "$build/quibbo" >"$work/nodisplay.out" 2>"$work/nodisplay.err") || status=$?
[ "$status" -eq 100 ] || fail "a damaged scores.hgh without a display: exit code $status, not 100"
[ "$(cat "$work/nodisplay.err")" = "$damaged" ] ||
    fail "a damaged scores.hgh without a display: $(cat "$work/nodisplay.err")"
rm -f "$data/scores.hgh"

# A display of its own.
. "$(dirname "$0")/../../xvfb.sh"
start_xvfb "$work" 1280x1024x24
DISPLAY=$display
export DISPLAY

start_game() {
    (cd "$data" && exec "$build/quibbo" "$@" >stdout 2>stderr) &
    game=$!
    window=$(timeout 20 xdotool search --sync --name '^QUIBBO$' | head -n 1) ||
        fail "no window titled QUIBBO"
    # No window manager here: give the window the keyboard directly.
    xdotool windowfocus --sync "$window"
}
# Waits up to 15 seconds (or as many as given) for the game to end and checks its exit code
# (0 unless given).
expect_end() {
    tries=0
    while kill -0 "$game" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt $((${3:-15} * 10)) ] || fail "$1 did not end the game"
        sleep 0.1
    done
    status=0
    wait "$game" || status=$?
    game=""
    [ "$status" -eq "${2:-0}" ] || fail "$1 ended the game with exit code $status"
}

shot=0
# Waits until the window shows the picture over at least the share given, up to 15 seconds
# (or as many tries of a fifth of a second as given).
expect_screen() {
    picture=$1 low=$2 high=$3 what=$4 patience=${5:-75}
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
        [ $tries -lt "$patience" ] || fail "$what: $result"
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

start_game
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
expect_end "quitting"
[ "$(wc -c <"$data/scores.hgh")" -eq 250 ] || fail "scores.hgh is not 250 bytes"
cp "$data/scores.hgh" "$work/scores.before"

# A recorded run: a game with moves and a lock, Esc, a name, Enter and Q, recorded with
# --record; the headless runner plays the recording back in a folder that starts as this one
# did and must end with the same exit code, the same scores.hgh and the same last screen. A
# best-scores list of zeros lets any game's score in, so the game asks for a name.
for place in 1 2 3 4 5 6 7 8 9 10; do
    printf '\001-'
    head -c 23 /dev/zero
done >"$work/zeros.hgh"
cp "$work/zeros.hgh" "$data/scores.hgh"
start_game --record "$work/run.replay"
expect_screen klotzo.vpc 0.80 1.00 "title screen of the recorded run"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "recorded game"
hold Left
hold Up
hold Down 2.5
hold Escape
expect_screen klotzo.vpc 0.60 1.00 "name entry of the recorded run"
xdotool type --delay 150 "Xvfb"
sleep 0.3
xdotool key Return
sleep 1.5
xwd -silent -id "$window" -out "$work/shots/last.xwd" || fail "no screenshot of the last screen"
xdotool key q
expect_end "quitting the recorded run"
grep -q " byte " "$work/run.replay" || fail "the recording holds no key of the game"
mkdir "$work/replay"
"$build/quibbo-assets" write "$work/replay" >/dev/null
cp "$work/zeros.hgh" "$work/replay/scores.hgh"
# The last screen: the title screen after the name, a little before Q ended its key wait.
last=$(awk '$2 == "waited" { units = $3 } END { printf "%d", units * 1000 / 1193182 - 400 }' \
    "$work/run.replay")
status=0
(cd "$work/replay" && "$build/platform/headless/quibbo-headless" --replay "$work/run.replay" \
    --shot "$last:$work/replay/last.raw" 2>"$work/replay.err") || status=$?
[ "$status" -eq 0 ] || fail "the headless replay ended with $status: $(cat "$work/replay.err")"
[ ! -s "$work/replay.err" ] || fail "the headless replay says: $(cat "$work/replay.err")"
cmp -s "$data/scores.hgh" "$work/replay/scores.hgh" ||
    fail "the headless replay left another scores.hgh than the recorded run"
cmp -s "$data/scores.hgh" "$work/zeros.hgh" && fail "the recorded run entered no name"
# The headless capture as a picture file: 320 x 200, then the pixels.
printf '\100\001\310\000' | cat - "$work/replay/last.raw" >"$work/replay/last.vpc"
result=$("$check" "$work/shots/last.xwd" "$data/klotzo.pal" "$work/replay/last.vpc" 0.99 1.00) ||
    fail "the window's last screen is not the headless replay's: $result"
echo "recorded run played back headless: exit code 0, the same scores.hgh, last screen $result"
# Played back in the window at its own speed: the same end; keys of the viewer's are left out.
cp "$data/scores.hgh" "$work/scores.recorded"
cp "$work/zeros.hgh" "$data/scores.hgh"
start_game --replay "$work/run.replay"
expect_screen hint1.vpc 0.60 1.00 "the recorded game played back"
xdotool key Right
expect_end "the playback in the window" 0 30
[ ! -s "$data/stderr" ] || fail "the playback in the window says: $(cat "$data/stderr")"
cmp -s "$data/scores.hgh" "$work/scores.recorded" ||
    fail "the playback in the window left another scores.hgh than the recorded run"
# Esc stops a playback at once, before the game could enter a name.
cp "$work/zeros.hgh" "$data/scores.hgh"
start_game --replay "$work/run.replay"
expect_screen hint1.vpc 0.60 1.00 "the playback before Esc"
xdotool key Escape
expect_end "Esc during a playback"
cmp -s "$data/scores.hgh" "$work/zeros.hgh" || fail "a playback stopped by Esc changed scores.hgh"
echo "played back in the window: the same scores.hgh; Esc stops it"
cp "$work/scores.before" "$data/scores.hgh"


# A key held through the end of a game types nothing. Down is held from the first piece to
# past the lock that ends the game, on a list where every score earns a place: its repeats
# must not fill the name with "P"s. The name typed after the release is the whole name.
head -c 250 /dev/zero >"$data/scores.hgh"
start_game
expect_screen klotzo.vpc 0.80 1.00 "title screen before holding Down"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "a game played with Down held"
xdotool keydown Down
expect_screen klotzo.vpc 0.80 1.00 "name entry with Down still held" 300
sleep 1.5
xdotool keyup Down
sleep 0.2
xdotool type ok
xdotool key Return
sleep 0.5
xdotool key q
expect_end "quitting after the game with Down held"
name=$(od -An -tx1 -N3 "$data/scores.hgh" | tr -d ' ')
[ "$name" = "026f6b" ] || fail "the name after Down held through the game over is not \"ok\": $name"
echo "Down held through the game over: the name is \"ok\""
cp "$work/scores.before" "$data/scores.hgh"

# Leaving the window pauses the game: with the keyboard focus elsewhere the falling piece stands
# still and the title says so, until the window has the focus again. With --no-pause it falls on.
root=$(xdotool search --maxdepth 0 --name "" | head -n 1)
expect_title() {
    tries=0
    until [ "$(xdotool getwindowname "$window")" = "$1" ]; do
        tries=$((tries + 1))
        [ $tries -lt 50 ] || fail "the title is \"$(xdotool getwindowname "$window")\", not \"$1\""
        sleep 0.1
    done
}
# True when the window's picture changes within two seconds.
screen_moves() {
    xwd -silent -id "$window" -out "$work/before.xwd"
    sleep 2
    xwd -silent -id "$window" -out "$work/after.xwd"
    ! cmp -s "$work/before.xwd" "$work/after.xwd"
}
start_game
expect_screen klotzo.vpc 0.80 1.00 "title screen before leaving the window"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "a game to leave"
sleep 2 # the first piece is in the well by now
xdotool windowfocus --sync "$root"
expect_title "QUIBBO (paused)"
screen_moves && fail "the game went on without the focus"
xdotool windowfocus --sync "$window"
expect_title "QUIBBO"
screen_moves || fail "the game did not go on with the focus back"
"$close" "$window" || fail "could not ask the window to close"
expect_end "closing the window after the pause"
start_game --no-pause
expect_screen klotzo.vpc 0.80 1.00 "title screen with --no-pause"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "a game with --no-pause"
sleep 2
xdotool windowfocus --sync "$root"
screen_moves || fail "with --no-pause the game stopped without the focus"
[ "$(xdotool getwindowname "$window")" = "QUIBBO" ] || fail "with --no-pause the title changed"
"$close" "$window" || fail "could not ask the window to close"
expect_end "closing the window with --no-pause"
echo "leaving the window paused the game, the focus back let it go on; with --no-pause it went on"

# Closing the window ends the program at once, through the exit chain, with exit code 0.
start_game
expect_screen klotzo.vpc 0.80 1.00 "title screen again"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "second game"
"$close" "$window" || fail "could not ask the window to close"
expect_end "closing the window"
cmp -s "$data/scores.hgh" "$work/scores.before" || fail "closing the window changed scores.hgh"

# A damaged best-scores list: the report line on standard error as ever, and the same line with
# what to do in a message box; the program ends with the error's number once Enter dismisses it.
cp "$work/damaged.hgh" "$data/scores.hgh"
(cd "$data" && exec "$build/quibbo" >stdout 2>stderr) &
game=$!
box=$("$find" "QUIBBO stopped" 20) || fail "no message box for a damaged scores.hgh"
xwd -silent -id "$box" -out "$work/shots/message_box.xwd" || fail "no screenshot of the box"
[ "$(cat "$data/stderr")" = "$damaged" ] || fail "with the box, standard error: $(cat "$data/stderr")"
kill -0 "$game" 2>/dev/null || fail "the program ended before the box was dismissed"
xdotool windowfocus --sync "$box" key Return
expect_end "dismissing the message box" 100
cmp -s "$data/scores.hgh" "$work/damaged.hgh" || fail "the damaged scores.hgh was changed"
echo "message box: $damaged"
cp "$work/scores.before" "$data/scores.hgh"

# The display going away (the X server ends) ends the game at once with the exit code of a
# missing display, instead of leaving it behind waiting for the dead display.
start_game
expect_screen klotzo.vpc 0.80 1.00 "title screen before the display goes"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "a game when the display goes"
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=""
expect_end "the display going away" 120
grep -q "lost its display" "$data/stderr" || fail "no line about the lost display"
cmp -s "$data/scores.hgh" "$work/scores.before" || fail "losing the display changed scores.hgh"
echo "passed: the title, a game, Quit, a key held through a game over, a pause, and closing the window, each with exit code 0; a damaged scores.hgh in a message box, 100; a lost display, 120"
