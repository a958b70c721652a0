#!/bin/sh
# The Windows edition's smoke test under Wine and Xvfb: quibbo.exe, unzipped with its data
# files, opens its window on the title picture; a game recorded with --record, with moves, Esc
# and a name, reaches name entry, the name is saved beside the program and Q ends it with 0;
# the Linux runner plays the recording back to the same scores.hgh and the same last screen.
# A damaged list and a missing data file end with the same report and exit code as on Linux,
# each file named by the path quibbo.exe took it from (the list by its whole path, Z:\...).
#
# Usage: smoke.sh WINDOWS_BUILD LINUX_BUILD. Exits 77 (skipped) without Wine, Xvfb, xdotool
# or xwd; fails without the Linux build's runner and screen check.
set -eu
winbuild=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")/../.." && pwd)
wine=$here/tools/windows/wine-run.sh
check=$build/tests/desktop/quibbo_screen_check
runner=$build/platform/headless/quibbo-headless
for tool in wine Xvfb xdotool xwd; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
# make windows-test builds the Linux tree first, so a program missing there is a fault here,
# not a reason to skip.
for program in "$check" "$runner" "$build/quibbo-assets"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built (make build)"; exit 1; }
done

work=$(mktemp -d /tmp/quibbo-windows-XXXXXX)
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

# The zip's folder: the program, SDL's DLL and the five data files.
mkdir "$work/game" "$work/shots"
"$build/quibbo-assets" write "$work/game" >/dev/null
cp "$winbuild/quibbo.exe" "$winbuild/SDL2.dll" "$work/game/"
data=$work/game

. "$here/tests/xvfb.sh"
. "$here/tests/windows/window.sh"
start_xvfb "$work" 1280x1024x24
DISPLAY=$display
export DISPLAY
# A Wine session keeps the display that its first program found: a session of programs started
# without one (the unit tests) ends first.
"$wine" --wait

# The command line, as on Linux: the version, and an option it does not know (exit code 64).
version=$(cd "$data" && "$wine" quibbo.exe --version | head -n 1)
[ "$version" = "$("$build/quibbo" --version | head -n 1)" ] || fail "--version says \"$version\""
status=0
(cd "$data" && "$wine" quibbo.exe --no-such-option >/dev/null 2>"$work/option.err") || status=$?
[ "$status" -eq 64 ] || fail "an unknown option: exit code $status, not 64"
grep -q "no-such-option" "$work/option.err" || fail "an unknown option: $(cat "$work/option.err")"
echo "the command line: $version; an unknown option, exit code 64"

start_game() {
    (cd "$data" && exec "$wine" quibbo.exe "$@" >stdout 2>stderr) &
    game=$!
    find_window QUIBBO
}
# Wine's window answers more slowly than the desktop's own.
end_seconds=20 screen_tries=100 hold_seconds=0.3 release_seconds=0.2

# A list of zeros lets any game's score in, so the game asks for a name.
for place in 1 2 3 4 5 6 7 8 9 10; do
    printf '\001-'
    head -c 23 /dev/zero
done >"$work/zeros.hgh"
cp "$work/zeros.hgh" "$data/scores.hgh"
start_game --record run.replay
expect_screen klotzo.vpc 0.80 1.00 "title screen"
xdotool key p
expect_screen hint1.vpc 0.60 1.00 "a game"
hold Left
hold Up
hold Down 2.5
hold Escape
expect_screen klotzo.vpc 0.60 1.00 "name entry"
xdotool type --delay 150 "Wine"
sleep 0.3
xdotool key Return
sleep 1.5
xwd -silent -id "$window" -out "$work/shots/last.xwd" || fail "no screenshot of the last screen"
xdotool key q
expect_end "Q"
[ ! -s "$data/stderr" ] || fail "the game says: $(cat "$data/stderr")"
[ "$(od -An -c -j1 -N4 "$data/scores.hgh" | tr -d ' ')" = "Wine" ] ||
    fail "the name is not first in the list beside the program"
grep -q " byte " "$data/run.replay" || fail "the recording holds no key of the game"
echo "a game to name entry, the name saved beside quibbo.exe, Q with exit code 0"

# The recording played back by the Linux runner: the same end, list and last screen.
mkdir "$work/replay"
"$build/quibbo-assets" write "$work/replay" >/dev/null
cp "$work/zeros.hgh" "$work/replay/scores.hgh"
last=$(awk '$2 == "waited" { units = $3 } END { printf "%d", units * 1000 / 1193182 - 400 }' \
    "$data/run.replay")
status=0
# A playback plays on its own copy of the list it carries; --replay-scores writes where it ended.
(cd "$work/replay" && "$runner" --replay "$data/run.replay" --replay-scores "$work/replay/end.hgh" \
    --shot "$last:$work/replay/last.raw" 2>"$work/replay.err") || status=$?
[ "$status" -eq 0 ] || fail "the Linux replay ended with $status: $(cat "$work/replay.err")"
[ ! -s "$work/replay.err" ] || fail "the Linux replay says: $(cat "$work/replay.err")"
cmp -s "$data/scores.hgh" "$work/replay/end.hgh" ||
    fail "the Linux replay left another scores.hgh than the Windows run"
printf '\100\001\310\000' | cat - "$work/replay/last.raw" >"$work/replay/last.vpc"
result=$("$check" "$work/shots/last.xwd" "$data/klotzo.pal" "$work/replay/last.vpc" 0.99 1.00) ||
    fail "the window's last screen is not the Linux replay's: $result"
echo "the Windows recording played back on Linux: the same scores.hgh, last screen $result"

# A damaged list and a missing data file: the report on standard error and in a message box,
# which Enter dismisses, and the exit code, the same as the Linux runner's in the same folder,
# but for the file's name: the path that quibbo.exe was given (the list by its whole path, as
# Wine's drive Z: names the folder, the data file in the folder named ".").
scores_whole="Z:$(printf '%s' "$data/scores.hgh" | tr / '\\')"
expect_failure() {
    what=$1 name=$2 shown=$3
    rm -rf "$work/linux" && cp -r "$data" "$work/linux"
    linux_status=0
    (cd "$work/linux" && "$runner" >/dev/null 2>"$work/linux.err") || linux_status=$?
    [ "$linux_status" -ne 0 ] || fail "$what: the Linux runner did not stop"
    linux_line=$(cat "$work/linux.err")
    [ "${linux_line%"$name"}" != "$linux_line" ] || fail "$what: the Linux runner's \"$linux_line\""
    expected="${linux_line%"$name"}$shown"
    # The folder named as the runner plays: without all five data files, it is not the game's.
    (cd "$data" && exec "$wine" quibbo.exe --data . --scores "$scores_whole" >stdout 2>stderr) &
    game=$!
    find_window "QUIBBO stopped"
    sleep 0.5
    xdotool key Return
    expect_end "$what" "$linux_status"
    [ "$(tr -d '\r' <"$data/stderr")" = "$expected" ] ||
        fail "$what: \"$(cat "$data/stderr")\", expected \"$expected\""
    printf '%s: %s, exit code %s, as on Linux\n' "$what" "$expected" "$linux_status"
}
rm -f "$data"/stdout "$data"/stderr "$data"/run.replay
head -c 100 "$work/zeros.hgh" >"$data/scores.hgh"
expect_failure "a damaged scores.hgh" scores.hgh "$scores_whole"
cp "$work/zeros.hgh" "$data/scores.hgh"
rm "$data/klotzo.vpc"
expect_failure "a missing klotzo.vpc" klotzo.vpc '.\klotzo.vpc'
echo "passed"
