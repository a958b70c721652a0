#!/bin/sh
# The desktop program's command line, on the real `quibbo`: --version and --help end at once
# with 0, and a word it cannot read ends with 64 and the usage line, before any window opens.
#
# Usage: options.sh BUILD_DIR.
set -eu
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/quibbo-options-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
export ASAN_OPTIONS

status=0
"$build/quibbo" --version >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "--version ended with $status"
grep -Eq '^quibbo [0-9]+\.[0-9]+\.[0-9]+$' "$work/out" || fail "--version printed: $(cat "$work/out")"
status=0
"$build/quibbo" --help >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] && grep -q -- '--fullscreen' "$work/out" || fail "--help ended with $status"
for words in "--nonsense" "--window extra" "--help=1"; do
    status=0
    # shellcheck disable=SC2086 # the words are meant to split
    "$build/quibbo" $words >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -eq 64 ] || fail "'$words' ended with $status, not 64"
    grep -q '^Usage: quibbo' "$work/err" || fail "'$words' printed no usage line: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "'$words' wrote to standard output"
done
echo "passed: --version, --help and three unreadable command lines"
