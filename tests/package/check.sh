#!/bin/sh
# The Debian package as a player meets it: lintian, the menu entry's and the metainfo's
# validators, installing it with apt-get, starting the installed game from an empty folder with
# a fresh home under a virtual X display (the window opens with its icon, Q ends the game with
# 0, the best-scores list appears in the player's data folder, the start folder stays empty),
# and removing it with apt-get, which leaves the player's scores. Then the board's package:
# installed, its server started as its own user, and purged.
#
# A package of another architecture (make deb ARCH=arm64) is not installed here, where it
# would take the place of the machine's own: lintian and the validators check it, its programs
# run from the package under qemu-user, and apt-get works out what installing it would bring
# from Debian's archive of that architecture, as it would on the board it is made for.
#
# Usage: tests/package/check.sh [BUILD_DIR [ARCH]]  (default build and this machine's
# architecture; `make deb` builds the package there). Installs its own tools; needs root for
# apt-get.
set -eu
cd "$(dirname "$0")/../.."
build=$(cd "${1:-build}" && pwd)
native=$(dpkg --print-architecture)
arch=${2:-$native}
tools/setup.sh lintian desktop-file-utils appstream xvfb xdotool x11-utils man-db

set -- "$build"/deb/quibbo_*_"$arch".deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: no single $arch package in $build/deb (make deb)"; exit 1; }
deb=$1
work=$(mktemp -d /tmp/quibbo-package-XXXXXX)
xvfb=""
game=""
board=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null || true
    [ -n "$board" ] && kill "$board" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    for log in "$work/game.out" "$work/game.err"; do
        [ -s "$log" ] && { echo "--- $log:"; cat "$log"; }
    done
    exit 1
}
apt() {
    DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 "$@" >"$work/apt.log" 2>&1 ||
        fail "apt-get $*: $(tail -n 5 "$work/apt.log")"
}

# lintian: no errors (its exit code says so); warnings are shown.
lintian --fail-on error "$deb" || fail "lintian found errors"
dpkg-deb -x "$deb" "$work/tree"
desktop-file-validate "$work"/tree/usr/share/applications/*.desktop || fail "the menu entry"
appstreamcli validate --no-net "$work"/tree/usr/share/metainfo/*.metainfo.xml || fail "the metainfo"
echo "package: lintian, desktop-file-validate and appstreamcli find no errors"

# Another architecture's packages: the programs in them run (under qemu-user) and every
# library they depend on is in Debian's archive of that architecture.
if [ "$arch" != "$native" ]; then
    board=$(ls "$build"/deb/quibbo-board_*_"$arch".deb)
    dpkg-deb -x "$board" "$work/tree"
    case $arch in
    arm64) machine="AArch64" ;;
    armhf) machine="ARM .*hard-float ABI" ;;
    *) machine="" ;;
    esac
    for program in games/quibbo bin/quibbo-board; do
        readelf -h "$work/tree/usr/$program" | tr '\n' ' ' | grep -q "Machine: *$machine" ||
            fail "/usr/$program is not built for $arch"
        "$work/tree/usr/$program" --version | grep -q "^quibbo" || fail "/usr/$program --version under qemu-user"
    done
    for package in "$deb" "$board"; do
        apt-get install -s -q "$package" >"$work/apt.log" 2>&1 || fail "apt-get cannot install $package: $(tail -n 5 "$work/apt.log")"
    done
    lintian --fail-on error "$board" || fail "lintian found errors in the board's package"
    echo "$arch: $(dpkg-deb -f "$deb" Depends)"
    echo "passed: the $arch packages checked, their programs run under qemu-user, apt-get finds what they need"
    exit 0
fi

# A package left from an earlier run would keep its files: this one is installed afresh.
if dpkg-query -W -f='${Status}' quibbo 2>/dev/null | grep -q "install ok installed"; then
    apt remove quibbo
fi
apt install "$deb"
[ -x /usr/games/quibbo ] || fail "no /usr/games/quibbo after installing"
/usr/games/quibbo --version | grep -q '^quibbo ' || fail "the installed quibbo --version"
man -w 6 quibbo >/dev/null || fail "man 6 quibbo finds no page"
echo "installed: $(/usr/games/quibbo --version)"

# A player's first start: an empty folder, a fresh home, no XDG_DATA_HOME, the menu's PATH.
mkdir "$work/home" "$work/start"
. tests/xvfb.sh
start_xvfb "$work" 1024x768x24
(cd "$work/start" && exec env -i HOME="$work/home" DISPLAY="$display" PATH=/usr/bin:/bin:/usr/games \
    quibbo >"$work/game.out" 2>"$work/game.err") &
game=$!
window=$(DISPLAY=$display timeout 20 xdotool search --sync --name '^QUIBBO$' | head -n 1) ||
    fail "the installed game opened no window"
DISPLAY=$display xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (64 x 64)' ||
    fail "the window has no 64 x 64 icon"
DISPLAY=$display xdotool windowfocus --sync "$window"
sleep 0.5
DISPLAY=$display xdotool key q
tries=0
while kill -0 "$game" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 150 ] || fail "Q did not end the installed game"
    sleep 0.1
done
status=0
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || fail "the installed game ended with exit code $status"
scores="$work/home/.local/share/quibbo/scores.hgh"
[ "$(wc -c <"$scores" 2>/dev/null || echo 0)" -eq 250 ] || fail "no 250-byte list at $scores"
[ -z "$(ls -A "$work/start")" ] || fail "the game wrote into its start folder: $(ls -A "$work/start")"
echo "played: a window with its icon, Q ended it with 0, the list is in the player's data folder"

apt remove quibbo
[ ! -e /usr/games/quibbo ] || fail "/usr/games/quibbo is still there after apt-get remove"
[ -f "$scores" ] || fail "removing the package took the player's scores"

# The board's package: lintian, installed with its system user, the installed server started
# as that user with the installed data files answers, and it stops on SIGTERM with 0; purging
# takes the server and its user away.
set -- "$build"/deb/quibbo-board_*_"$arch".deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "no single board package in $build/deb (make deb)"
lintian --fail-on error "$1" || fail "lintian found errors in the board's package"
if dpkg-query -W -f='${Status}' quibbo-board 2>/dev/null | grep -q "install ok installed"; then
    apt purge quibbo-board
fi
apt install "$1"
getent passwd quibbo-board >/dev/null || fail "installing the board made no quibbo-board user"
man -w 1 quibbo-board >/dev/null || fail "man 1 quibbo-board finds no page"
state=$(mktemp -d /tmp/quibbo-board-state-XXXXXX)
chown quibbo-board:quibbo-board "$state"
# setpriv, not runuser, so that the signal below reaches the server itself.
setpriv --reuid=quibbo-board --regid=quibbo-board --init-groups \
    /usr/bin/quibbo-board serve --data /usr/share/quibbo-board/data --db "$state/board.sqlite" \
    --listen 127.0.0.1:0 2>"$work/board.err" &
board=$!
tries=0
until port=$(sed -n 's/^quibbo-board: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/board.err") &&
    [ -n "$port" ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] && kill -0 "$board" 2>/dev/null ||
        { cat "$work/board.err"; rm -rf "$state"; fail "the installed board did not start"; }
    sleep 0.1
done
answers=$(python3 - "$port" <<'PY'
import json, sys, urllib.request
base = "http://127.0.0.1:%s" % sys.argv[1]
health = urllib.request.urlopen(base + "/health", timeout=10)
top = json.load(urllib.request.urlopen(base + "/top", timeout=10))
print(health.status, type(top).__name__)
PY
) || { rm -rf "$state"; fail "the installed board did not answer"; }
kill -TERM "$board"
status=0
wait "$board" || status=$?
board=""
[ -s "$state/board.sqlite" ] || { rm -rf "$state"; fail "the installed board made no database"; }
rm -rf "$state"
[ "$status" -eq 0 ] || fail "the installed board ended with exit code $status after SIGTERM"
echo "board: installed, served as its own user (/health and /top: $answers), stopped with 0"
apt purge quibbo-board
[ ! -e /usr/bin/quibbo-board ] || fail "/usr/bin/quibbo-board is still there after purging"
! getent passwd quibbo-board >/dev/null || fail "purging the board left its user"

echo "passed: the package checked, installed, played and removed; the player's scores stay"
