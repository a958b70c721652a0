#!/bin/sh
# Runs a Windows program under Wine in QUIBBO's own Wine prefix (build-windows/wine), quietly,
# without the Mono and Gecko installers a fresh prefix would offer. ctest runs the test
# programs through this. Usage: tools/windows/wine-run.sh PROGRAM.exe [ARGUMENT...], or
# --wait to wait until every program in the prefix has ended (an installer's helpers too).
here=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$here/build-windows/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree=;mshtml=}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
[ "${1:-}" = --wait ] && exec wineserver -w
exec wine "$@"
