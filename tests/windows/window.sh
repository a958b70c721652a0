# Sourced by the Windows tests: find_window TITLE waits (up to a minute) until Wine has mapped a
# window of that title on the display, sets window to it and gives it the keyboard (there is no
# window manager to do so). The caller defines fail.
find_window() {
    tries=0
    until window=$(xdotool search --onlyvisible --name "^$1\$" | head -n 1) && [ -n "$window" ]; do
        tries=$((tries + 1))
        [ $tries -lt 300 ] || fail "no window titled $1"
        sleep 0.2
    done
    tries=0
    until xdotool windowfocus --sync "$window" 2>/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 50 ] || fail "the window $1 cannot take the keyboard"
        sleep 0.2
    done
}
