#!/bin/sh
# The installer under Wine: a silent install (/S) puts the program, SDL's DLL and the data files
# into Program Files, a Start-menu entry and an entry in the list of installed programs; the
# game started from the Start menu keeps its list in %APPDATA%\QUIBBO; the silent uninstall
# removes the program, the entry and the shortcut, and keeps the list.
#
# Usage: installer.sh SETUP.exe. Exits 77 (skipped) without Wine, Xvfb or xdotool.
set -eu
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")/../.." && pwd)
wine=$here/tools/windows/wine-run.sh
for tool in wine Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d /tmp/quibbo-installer-XXXXXX)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && { "$wine" --wait; kill "$xvfb" 2>/dev/null; } || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
# A Windows path as this machine's, through Wine's drive mapping.
unix_path() {
    "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'
}
# The display first: a Wine session keeps the display that its first program found (a session
# of programs started without one, the unit tests, ends first).
. "$here/tests/xvfb.sh"
. "$here/tests/windows/window.sh"
start_xvfb "$work" 1024x768x24
DISPLAY=$display
export DISPLAY
"$wine" --wait
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QUIBBO'

appdata=$(unix_path "$("$wine" cmd /c echo %APPDATA% | tr -d '\r')")
[ -n "$appdata" ] || fail "no %APPDATA% under Wine"
program=$(unix_path 'C:\Program Files\QUIBBO')
shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\QUIBBO.lnk'
rm -rf "$appdata/QUIBBO"

"$wine" "$setup" /S || fail "the silent install ended with $?"
"$wine" --wait
for file in quibbo.exe SDL2.dll README.txt LICENSE.txt uninstall.exe data/klotzo.pal \
    data/lev.dat data/yellow.fnx data/hint1.vpc data/klotzo.vpc; do
    [ -f "$program/$file" ] || fail "the install has no $file"
done
[ -f "$(unix_path "$shortcut")" ] || fail "no Start-menu entry"
"$wine" reg query "$key" /v UninstallString >"$work/entry" 2>&1 ||
    fail "no entry in the installed programs: $(cat "$work/entry")"
grep -q 'uninstall.exe' "$work/entry" || fail "the entry names no uninstaller: $(cat "$work/entry")"
echo "installed: the program, its data, a Start-menu entry and an entry in the installed programs"

# Started from the Start menu, the game opens its window; Q ends it, and the list it made is
# in %APPDATA%\QUIBBO, none beside the program.
"$wine" start /wait "$shortcut" >"$work/game.out" 2>&1 &
game=$!
find_window QUIBBO
sleep 1
xdotool key q
tries=0
while kill -0 "$game" 2>/dev/null; do
    tries=$((tries + 1))
    [ $tries -lt 200 ] || fail "Q did not end the game"
    sleep 0.1
done
wait "$game" || fail "the game ended with $?"
"$wine" --wait
[ "$(wc -c <"$appdata/QUIBBO/scores.hgh")" -eq 250 ] || fail "no list in %APPDATA%\\QUIBBO"
[ ! -e "$program/scores.hgh" ] || fail "a list beside the installed program"
[ ! -e "$program/data/scores.hgh" ] || fail "a list in the installed data folder"
cp "$appdata/QUIBBO/scores.hgh" "$work/scores.hgh"
echo "started from the Start menu: the list is in %APPDATA%\\QUIBBO"

"$wine" "$program/uninstall.exe" /S || fail "the silent uninstall ended with $?"
"$wine" --wait
[ ! -e "$program" ] || fail "the uninstall left $(ls "$program")"
[ ! -e "$(unix_path "$shortcut")" ] || fail "the uninstall left the Start-menu entry"
! "$wine" reg query "$key" >/dev/null 2>&1 || fail "the uninstall left the installed programs' entry"
cmp -s "$appdata/QUIBBO/scores.hgh" "$work/scores.hgh" || fail "the uninstall took the list"
echo "uninstalled: the program, its entries gone; the list kept"
echo "passed"
