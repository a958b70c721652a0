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
