#!/bin/sh
# Formats the tree with its .clang-format, or with --check only reports the files that differ
# and fails, as CI does. Usage: tools/format.sh [--check]
set -eu
cd "$(dirname "$0")/.."
tools/setup.sh clang-format
files=$(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    # shellcheck disable=SC2086
    clang-format --dry-run --Werror $files
else
    # shellcheck disable=SC2086
    clang-format -i $files
fi
