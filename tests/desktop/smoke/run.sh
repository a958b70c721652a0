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

# The player's settings file goes to a folder of the test's own, never the real home's.
XDG_CONFIG_HOME="$work/config"
export XDG_CONFIG_HOME
settings="$XDG_CONFIG_HOME/quibbo/quibbo.conf"

mkdir "$work/game" "$work/shots"
"$build/quibbo-assets" write "$work/game" >/dev/null
data="$work/game"

# Without a display: one line that says so, and the exit code kept for it. A login without a
# display has a runtime folder but neither DISPLAY nor WAYLAND_DISPLAY; su, cron or a service
# may have no runtime folder at all, or one that is gone (where Wayland's library would write a
# line of its own first).
mkdir -m 700 "$work/runtime"
for runtime in "$work/runtime" "" "$work/gone"; do
    status=0
    (cd "$data" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR \
        ${runtime:+XDG_RUNTIME_DIR="$runtime"} \
        "$build/quibbo" >"$work/nodisplay.out" 2>"$work/nodisplay.err") || status=$?
    [ "$status" -eq 120 ] || fail "without a display ($runtime) the exit code is $status, not 120"
    [ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] && grep -q "^QUIBBO needs a graphical display" "$work/nodisplay.err" ||
        fail "without a display (runtime folder '$runtime'): $(cat "$work/nodisplay.err")"
done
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
    window=$(timeout 20 xdotool search --sync --name '^QUIBBO(: playback of .*)?$' | head -n 1) ||
        fail "no window titled QUIBBO"
    # No window manager here: give the window the keyboard directly.
    xdotool windowfocus --sync "$window"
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
    --shot "$last:$work/replay/last.raw" --replay-scores end.hgh 2>"$work/replay.err") || status=$?
[ "$status" -eq 0 ] || fail "the headless replay ended with $status: $(cat "$work/replay.err")"
[ ! -s "$work/replay.err" ] || fail "the headless replay says: $(cat "$work/replay.err")"
cmp -s "$data/scores.hgh" "$work/replay/end.hgh" ||
    fail "the headless replay ended with another list than the recorded run"
cmp -s "$work/zeros.hgh" "$work/replay/scores.hgh" || fail "the headless replay changed scores.hgh"
cmp -s "$data/scores.hgh" "$work/zeros.hgh" && fail "the recorded run entered no name"
# The headless capture as a picture file: 320 x 200, then the pixels.
printf '\100\001\310\000' | cat - "$work/replay/last.raw" >"$work/replay/last.vpc"
result=$("$check" "$work/shots/last.xwd" "$data/klotzo.pal" "$work/replay/last.vpc" 0.99 1.00) ||
    fail "the window's last screen is not the headless replay's: $result"
echo "recorded run played back headless: exit code 0, the same scores.hgh, last screen $result"
# Played back in the window at its own speed: the same end; keys of the viewer's are left out.
# The recording carries its list, so it plays beside any other; that one stays as it was.
cp "$data/scores.hgh" "$work/scores.recorded"
start_game --replay "$work/run.replay" --replay-scores "$work/end.hgh"
expect_screen hint1.vpc 0.60 1.00 "the recorded game played back"
title=$(xdotool getwindowname "$window")
[ "$title" = "QUIBBO: playback of run.replay" ] || fail "the title of a playback is \"$title\""
xdotool key Right
expect_end "the playback in the window" 0 30
[ ! -s "$data/stderr" ] || fail "the playback in the window says: $(cat "$data/stderr")"
cmp -s "$work/end.hgh" "$work/scores.recorded" ||
    fail "the playback in the window ended with another list than the recorded run"
cmp -s "$data/scores.hgh" "$work/scores.recorded" || fail "the playback in the window changed scores.hgh"
# Esc stops a playback at once, before the game could enter a name.
cp "$work/zeros.hgh" "$data/scores.hgh"
start_game --replay "$work/run.replay"
expect_screen hint1.vpc 0.60 1.00 "the playback before Esc"
xdotool key Escape
expect_end "Esc during a playback"
cmp -s "$data/scores.hgh" "$work/zeros.hgh" || fail "a playback stopped by Esc changed scores.hgh"
# Esc on the title screen stops a playback at once too: a run that sat on the title for 20 s.
printf '20000 tap Q\n' >"$work/title.keys"
(cd "$work/replay" && "$build/platform/headless/quibbo-headless" --keys "$work/title.keys" \
    --record "$work/title.replay") || fail "the runner did not record a run on the title screen"
start_game --replay "$work/title.replay"
expect_screen klotzo.vpc 0.80 1.00 "the title screen of a playback"
xdotool key Escape
expect_end "Esc on the title screen of a playback" 0 2
cmp -s "$data/scores.hgh" "$work/zeros.hgh" || fail "a playback stopped on the title changed scores.hgh"
# A playback that comes out otherwise than its recording (here: the recording says the run
# ended with 255) says so on standard error and in a box, and ends with 65, as the runner does.
printf '800 tap Q\n' >"$work/quit.keys"
(cd "$work/replay" && "$build/platform/headless/quibbo-headless" --keys "$work/quit.keys" \
    --record "$work/quit.replay") || fail "the runner did not record a run that quits"
sed 's/ end 0$/ end 255/' "$work/quit.replay" >"$work/other.replay"
(cd "$data" && exec "$build/quibbo" --replay "$work/other.replay" >stdout 2>stderr) &
game=$!
box=$("$find" "QUIBBO playback" 20) || fail "no message box for a playback that came out otherwise"
grep -q "came out otherwise than the recorded run: it ended with exit code 0, the recorded run ended with exit code 255" \
    "$data/stderr" || fail "standard error of a playback that came out otherwise: $(cat "$data/stderr")"
xdotool windowfocus --sync "$box" key Return
expect_end "dismissing the playback's box" 65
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

# P and Pause pause a game as leaving the window does, and the window shows it: the game's
# picture dimmed, with "Paused" over it (drawn by the window, so full screen shows it as well).
# Keys that are not the game's leave it paused; the same keys, or a key of the game's, go on,
# and Esc ends a paused game at once.
start_game
expect_screen klotzo.vpc 0.80 1.00 "title screen before the pause keys"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "a game to pause"
sleep 1.5
for keys in "p p" "Pause Left"; do
    set -- $keys
    xdotool key "$1"
    expect_title "QUIBBO (paused)"
    expect_screen hint1.vpc 0.00 0.45 "paused with $1, the picture dimmed"
    screen_moves && fail "the game went on while paused with $1"
    xdotool key q
    sleep 0.3
    [ "$(xdotool getwindowname "$window")" = "QUIBBO (paused)" ] || fail "q ended the pause"
    xdotool key "$2"
    expect_title "QUIBBO"
    expect_screen hint1.vpc 0.60 1.00 "$2 went on"
    screen_moves || fail "the game did not go on after $2"
done
xdotool key p
expect_title "QUIBBO (paused)"
hold Escape
expect_screen klotzo.vpc 0.80 1.00 "Esc ended the paused game"
xdotool key q
expect_end "quitting after the pause keys"
echo "P and Pause paused the game and showed it; P, Left and Esc went on"

# The title says what the screen wants. A game that earns no place leaves its score there until
# the next game starts, and leaving the window on the title screen pauses nothing.
start_game
expect_screen klotzo.vpc 0.80 1.00 "title screen before the captions"
xdotool windowfocus --sync "$root"
sleep 0.5
[ "$(xdotool getwindowname "$window")" = "QUIBBO" ] ||
    fail "leaving the title screen made the title \"$(xdotool getwindowname "$window")\""
xdotool windowfocus --sync "$window"
for round in 1 2; do
    xdotool key p
    expect_title "QUIBBO"
    expect_screen hint1.vpc 0.60 1.00 "game $round that earns no place"
    hold Escape
    expect_title "QUIBBO: last game 0 points"
done
xdotool key q
expect_end "quitting after the games without a place"
# Name entry asks for a name, leaving its window pauses nothing, and closing it keeps the line
# with the name as typed so far.
cp "$work/zeros.hgh" "$data/scores.hgh"
start_game
expect_screen klotzo.vpc 0.80 1.00 "title screen before a name"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "a game that earns a place"
hold Escape
expect_title "QUIBBO: new best score, type your name and press Enter"
xdotool windowfocus --sync "$root"
sleep 0.5
[ "$(xdotool getwindowname "$window")" = "QUIBBO: new best score, type your name and press Enter" ] ||
    fail "leaving name entry made the title \"$(xdotool getwindowname "$window")\""
xdotool windowfocus --sync "$window"
xdotool type --delay 100 "Cl"
sleep 0.3
"$close" "$window" || fail "could not ask the window to close"
expect_end "closing the window in name entry"
line=$(od -An -tx1 -N3 "$data/scores.hgh" | tr -d ' ')
[ "$line" = "02436c" ] || fail "closing the window in name entry did not keep \"Cl\": $line"
echo "the title asked for a name and told the last game's score; closing in name entry kept \"Cl\""
cp "$work/scores.before" "$data/scores.hgh"

# Closing the window ends the program at once, through the exit chain, with exit code 0.
start_game
expect_screen klotzo.vpc 0.80 1.00 "title screen again"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "second game"
"$close" "$window" || fail "could not ask the window to close"
expect_end "closing the window"
cmp -s "$data/scores.hgh" "$work/scores.before" || fail "closing the window changed scores.hgh"

# The player's own keys, with a typing error in the file: that line alone keeps its default,
# said on standard error and once on the picture, naming the file and the line. F1 on the title
# screen asks for the key of each play action on the picture (drawn by the window over the
# title picture) and in the window's title; A, D and W are given, and Esc leaves keeping them.
# The file is written at once, the faulty line as it was; in the game A delivers the Left
# arrow's bytes and the arrows, bound away, deliver nothing, which the run's recording shows;
# the recording plays back headless. A second start, in full screen, keeps the keys and shows
# the notice and the prompts there too. The settings file is a link into a dotfiles folder,
# and stays one.
# Counts the recorded Left arrow presses (E0h 4Bh) in a recording.
left_presses() {
    grep -c " byte 4b$" "$1" || true
}
mkdir -p "$work/dotfiles" "$(dirname "$settings")"
printf '# from my dotfiles\n[keys]\nleft = Leftt\n' >"$work/dotfiles/quibbo.conf"
ln -s "$work/dotfiles/quibbo.conf" "$settings"
notice="$settings, line 3, left: \"Leftt\" is not a key QUIBBO knows: that line keeps its default."
prompt_words() {
    printf 'QUIBBO settings\npress the key for %s\n(%s)\nEsc leaves, keeping the keys chosen' "$1" "$2"
}
start_game --record "$work/wasd.replay"
screen_words=$notice expect_screen klotzo.vpc 0.90 1.00 "the notice of the faulty line"
grep -qF "quibbo: $settings: line 3, left: \"Leftt\" is not a key QUIBBO knows" "$data/stderr" ||
    fail "standard error does not name the faulty line"
xdotool key F1
timeout 10 xdotool search --sync --name "press the key for Move left" >/dev/null ||
    fail "F1 on the title screen does not ask for the key of Move left"
screen_words=$(prompt_words "Move left" "now Left, KP4; Enter keeps it") \
    expect_screen klotzo.vpc 0.90 1.00 "the settings screen's first prompt on the picture"
for key in a d w; do
    xdotool key "$key"
    sleep 0.2
done
timeout 10 xdotool search --sync --name "press the key for Drop faster" >/dev/null ||
    fail "the settings screen does not come to Drop faster"
screen_words=$(prompt_words "Drop faster" "now Down, KP2; Enter keeps it") \
    expect_screen klotzo.vpc 0.90 1.00 "the settings screen's fourth prompt on the picture"
xdotool key Escape
timeout 10 xdotool search --sync --name '^QUIBBO$' >/dev/null || fail "Esc does not leave the settings screen"
screen_words=$(prompt_words "Drop faster" "now Down, KP2; Enter keeps it") \
    expect_screen klotzo.vpc 0.00 0.50 "the title picture without the prompt after Esc"
grep -q "^left = Leftt$" "$settings" && grep -q "^left = A$" "$settings" &&
    grep -q "^right = D$" "$settings" && grep -q "^turn = W$" "$settings" &&
    grep -q "^drop = Down, KP2$" "$settings" ||
    fail "the settings file does not hold the keys chosen before Esc: $(cat "$settings" 2>/dev/null)"
[ -L "$settings" ] && grep -q "^# from my dotfiles$" "$work/dotfiles/quibbo.conf" ||
    fail "the linked settings file was replaced by a plain one"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "a game with the player's keys"
hold Left
hold Left
hold a
hold w
hold Escape
expect_screen klotzo.vpc 0.80 1.00 "title screen after the game with the player's keys"
xdotool key q
expect_end "quitting after the game with the player's keys"
[ "$(left_presses "$work/wasd.replay")" -eq 1 ] ||
    fail "A should give one Left press and the arrows none: $(left_presses "$work/wasd.replay")"
grep -q " byte 48$" "$work/wasd.replay" || fail "W did not turn the piece"
status=0
(cd "$data" && "$build/platform/headless/quibbo-headless" --replay "$work/wasd.replay" \
    >/dev/null 2>"$work/wasd.err") || status=$?
[ "$status" -eq 0 ] || fail "the game with the player's keys played back with $status: $(cat "$work/wasd.err")"
start_game --record "$work/wasd2.replay" --fullscreen
# Without a window manager the window keeps its size while it draws for the whole screen.
screen_output=1280x1024
screen_words=$notice expect_screen klotzo.vpc 0.90 1.00 "the notice again, in full screen"
xdotool key F1
screen_words=$(prompt_words "Move left" "now A; Enter keeps it") \
    expect_screen klotzo.vpc 0.90 1.00 "the settings screen in full screen"
xdotool key Escape
screen_words=$(prompt_words "Move left" "now A; Enter keeps it") \
    expect_screen klotzo.vpc 0.00 0.50 "title screen of the second start, the prompt gone"
xdotool key p
expect_screen hint1.vpc 0.45 1.00 "a game of the second start (the top left of the screen)"
hold a
hold Left
hold Escape
expect_screen klotzo.vpc 0.80 1.00 "title screen after the second start's game"
xdotool key q
expect_end "quitting the second start"
screen_output=""
[ "$(left_presses "$work/wasd2.replay")" -eq 1 ] || fail "the second start forgot the player's keys"
rm -f "$settings"
cp "$work/scores.before" "$data/scores.hgh"
echo "the player's keys: bound on the settings screen, played, played back, kept for the next start"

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
