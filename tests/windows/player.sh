#!/bin/sh
# The Windows edition's files as an ordinary player meets them, not as root (Wine here runs as
# root, who may write anything): the headless runner under Wine, as user nobody with a Wine
# prefix of its own, in a folder with a read-only list, and in a folder that the player may not
# write. As on Linux, the read-only list stops the game where it loads the list with error 5 and
# stays as it was; in the folder the player may not write, the player's own list is saved in
# place and nothing else appears. Then the installer for the player alone (/CurrentUser),
# without administrator rights: into the player's own programs folder with a Start-menu entry
# of theirs, nothing in Program Files, and its uninstaller takes it all away again.
#
# Usage: player.sh QUIBBO_HEADLESS.exe DATA_DIR SETUP.exe. Exits 77 (skipped) without Wine, or
# as root without setpriv.
set -eu
runner=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$(cd "$2" && pwd)
setup=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
command -v wine >/dev/null 2>&1 || { echo "skipped: wine is not installed"; exit 77; }
as=""
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null 2>&1 || { echo "skipped: no setpriv to drop root"; exit 77; }
    as="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
work=$(mktemp -d /tmp/quibbo-windows-player-XXXXXX)
chmod 755 "$work"
cleanup() {
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
mkdir "$work/home"
[ -z "$as" ] || chown 65534:65534 "$work/home"

# A list of zeros lets any game's score in, so the game asks for the name Anna.
for place in 1 2 3 4 5 6 7 8 9 10; do
    printf '\001-'
    head -c 23 /dev/zero
done >"$work/zeros.hgh"
printf '500 tap P\n600 press Esc\n700 release Esc\n1000 type Anna\n1100 tap Enter\n1500 tap Q\n' \
    >"$work/name.keys"

# A folder of the game's owned by root: the data files, the player's list, the key script.
folder() {
    mkdir "$work/$1"
    cp "$runner" "$data"/klotzo.pal "$data"/lev.dat "$data"/yellow.fnx "$data"/hint1.vpc \
        "$data"/klotzo.vpc "$work/name.keys" "$work/$1/"
    chmod 444 "$work/$1"/*.pal "$work/$1"/*.dat "$work/$1"/*.fnx "$work/$1"/*.vpc
    cp "$work/zeros.hgh" "$work/$1/scores.hgh"
    [ -z "$as" ] || chown 65534:65534 "$work/$1/scores.hgh"
}
# A command as the player, in the player's own Wine prefix.
as_player() {
    $as env -i HOME="$work/home" PATH=/usr/bin:/bin WINEPREFIX="$work/home/wine" \
        WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" "$@"
}
play() {
    status=0
    (cd "$work/$1" && as_player wine "$(basename "$runner")" --keys name.keys \
        >"$work/$1.out" 2>"$work/$1.err") || status=$?
    # Wine's own lines (its first start in a fresh prefix) are not the game's.
    grep -v '^wine: ' "$work/$1.err" >"$work/$1.game-err" || true
}

folder readonly
chmod 444 "$work/readonly/scores.hgh"
play readonly
[ "$status" -eq 5 ] || fail "a read-only list: exit code $status, not 5: $(cat "$work/readonly.err")"
[ "$(cat "$work/readonly.game-err")" = "Runtime error 005 at LoadHighScores scores.hgh" ] ||
    fail "a read-only list: $(cat "$work/readonly.game-err")"
cmp -s "$work/zeros.hgh" "$work/readonly/scores.hgh" || fail "the read-only list was changed"
echo "a read-only list: Runtime error 005 at LoadHighScores, exit code 5, the list as it was"

folder locked
[ -z "$as" ] || chmod 755 "$work/locked"
[ -n "$as" ] || chmod 555 "$work/locked"
before=$(ls -A "$work/locked")
play locked
[ -n "$as" ] || chmod 755 "$work/locked"
[ "$status" -eq 0 ] || fail "a folder the player may not write: exit code $status: $(cat "$work/locked.err")"
[ ! -s "$work/locked.game-err" ] || fail "a folder the player may not write: $(cat "$work/locked.game-err")"
[ "$(head -c 5 "$work/locked/scores.hgh" | tail -c 4)" = Anna ] ||
    fail "a folder the player may not write: the name was not saved"
[ "$(wc -c <"$work/locked/scores.hgh")" -eq 250 ] || fail "the saved list is not 250 bytes"
[ "$(ls -A "$work/locked")" = "$before" ] ||
    fail "a folder the player may not write: $(ls -A "$work/locked")"
echo "a folder the player may not write: the name saved in place, nothing beside it"

# The installer for the player alone, silently, and its uninstaller.
cp "$setup" "$work/setup.exe"
status=0
(cd "$work" && as_player sh -c 'wine setup.exe /S /CurrentUser && wineserver -w') \
    >"$work/setup.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the installer for the player alone: exit code $status"
user=$(cd "$work/home/wine/drive_c/users" && ls | grep -vx Public | head -n 1)
profile="$work/home/wine/drive_c/users/$user"
programs="$profile/AppData/Local/Programs/QUIBBO"
for name in quibbo.exe SDL2.dll uninstall.exe data/klotzo.pal data/klotzo.vpc; do
    [ -f "$programs/$name" ] || fail "the installer for the player alone: no $name in $programs"
done
menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
[ -f "$menu/QUIBBO.lnk" ] || fail "the installer for the player alone: no Start-menu entry"
! find "$work/home/wine/drive_c/Program Files" "$work/home/wine/drive_c/Program Files (x86)" \
    -iname 'quibbo*' 2>/dev/null | grep -q . || fail "the player's install wrote into Program Files"
as_player wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QUIBBO' \
    >"$work/reg.out" 2>&1 || fail "no entry of the player's in the installed programs"
echo "the installer for the player alone: the player's programs folder and Start menu"
status=0
(cd "$work" && as_player sh -c 'wine "$1" /S /CurrentUser && wineserver -w' sh \
    "C:\\users\\$user\\AppData\\Local\\Programs\\QUIBBO\\uninstall.exe") \
    >"$work/uninstall.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the player's uninstaller: exit code $status"
tries=0
while [ -e "$programs/quibbo.exe" ] || [ -e "$menu/QUIBBO.lnk" ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "the player's uninstaller left $(ls "$programs" "$menu" 2>&1)"
    sleep 0.1
done
! as_player wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\QUIBBO' \
    >"$work/reg.out" 2>&1 || fail "the player's uninstaller left its entry in the installed programs"
echo "the player's uninstaller: the program, its Start-menu entry and its entry are gone"
echo "passed: the Windows edition's files as an ordinary player"
