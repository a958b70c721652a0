# Sourced by the shell tests that need an X display of their own: start_xvfb WORK GEOMETRY
# starts Xvfb on a number it picks itself (written to descriptor 3), waits for it and sets
# xvfb (its process id) and display (":N"). The caller defines fail and stops Xvfb.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
    xvfb=$!
    tries=0
    until [ -s "$1/display" ]; do
        tries=$((tries + 1))
        [ $tries -lt 100 ] || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
        sleep 0.1
    done
    display=:$(cat "$1/display")
}

# The checks of a game's window, for the tests that play one. They use the caller's work (its
# folder, with shots/ in it), window, game (the process), check (the screen check program), data
# (the folder of the palette and the pictures) and fail, and count the screenshots in shot.
# Wine's windows are slower than the desktop's own: a caller may raise end_seconds,
# screen_tries, hold_seconds and release_seconds.
shot=0

# Waits up to end_seconds (15) or as many as given for the game to end, and checks its exit
# code (0 unless given).
expect_end() {
    tries=0
    while kill -0 "$game" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt $((${3:-${end_seconds:-15}} * 10)) ] || fail "$1 did not end the game"
        sleep 0.1
    done
    status=0
    wait "$game" || status=$?
    game=""
    [ "$status" -eq "${2:-0}" ] || fail "$1 ended the game with exit code $status"
}

# Waits until the window shows the picture over a share of it between low and high, for
# screen_tries (75) or as many tries a fifth of a second apart as given.
expect_screen() {
    picture=$1 low=$2 high=$3 what=$4 patience=${5:-${screen_tries:-75}}
    tries=0
    while :; do
        shot=$((shot + 1))
        file="$work/shots/$shot.xwd"
        xwd -silent -id "$window" -out "$file" || fail "no screenshot of the window"
        # screen_words: the words the window is to draw over the picture; screen_output: the size
        # the window drew for, when not its own.
        if result=$("$check" ${screen_output:+--output "$screen_output"} "$file" "$data/klotzo.pal" \
            "$data/$picture" "$low" "$high" ${screen_words:+"$screen_words"}); then
            echo "$what: $result"
            return 0
        fi
        tries=$((tries + 1))
        [ $tries -lt "$patience" ] || fail "$what: $result"
        kill -0 "$game" 2>/dev/null || fail "$what: the game has ended"
        sleep 0.2
    done
}

# Holds a key long enough for the play loop to see it (it looks once per 12.6 ms frame):
# hold_seconds (0.1) or as long as given, then release_seconds (0.1) before the next key.
hold() {
    xdotool keydown "$1"
    sleep "${2:-${hold_seconds:-0.1}}"
    xdotool keyup "$1"
    sleep "${release_seconds:-0.1}"
}
