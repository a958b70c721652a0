#!/bin/sh
# The benchmark's table from one part alone: collect.py joins whatever parts a run left (here a
# driver's figures without the primitives), and run.sh refuses a part it does not have. Runs
# no benchmark.
# Usage: bench_parts.sh SOURCE_DIR
set -eu
top=$1
command -v python3 >/dev/null 2>&1 || { echo "skipped: python3 is not installed"; exit 77; }
work=$(mktemp -d /tmp/quibbo-bench-parts-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
printf '[{"name": "pacing p99", "value": 12.5, "unit": "us", "goal": "<= 25"}]\n' \
    >"$work/pacing.figures.json"
python3 "$top/bench/collect.py" "$work" >"$work/table" 2>&1 || fail "collect.py: $(cat "$work/table")"
grep -q "^pacing p99 .* ok$" "$work/table" || fail "no pacing line: $(cat "$work/table")"
grep -q "^1 of 1 goals met" "$work/table" || fail "the verdicts: $(cat "$work/table")"
python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); assert [x["name"] for x in r] == ["pacing p99"], r' \
    "$work/results.json" || fail "results.json"
status=0
sh "$top/bench/run.sh" "$work/no-build" "$work" nosuchpart >"$work/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "an unknown part: exit code $status"
grep -q 'no part "nosuchpart"' "$work/out" || fail "an unknown part: $(cat "$work/out")"
echo "passed"
