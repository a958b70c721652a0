#!/usr/bin/env python3
"""Joins the benchmark outputs of one run into results.json, a list of
{"name", "value", "unit", "goal"}, and prints them as a table with each goal's verdict.

Usage: collect.py OUT [--markdown]   (--markdown: only print the table as Markdown, from the
results.json already in OUT, for docs/performance.md)"""
import json
import os
import sys

out = sys.argv[1]
markdown = "--markdown" in sys.argv[2:]
if not os.path.isdir(out):
    sys.exit(f"collect.py: no folder {out}: run bench/run.sh first (docs/performance.md)")


def met(value, goal):
    if not goal:
        return ""
    op, bound = goal.split()
    bound = float(bound)
    return "ok" if (value <= bound if op == "<=" else value >= bound) else "MISSED"


def shown(value):
    """Four significant digits at most, without an exponent."""
    if value == int(value) and abs(value) >= 1000:
        return f"{int(value):,}"
    text = f"{value:.4g}"
    return f"{float(text):,.0f}" if "e" in text else text


if markdown:
    if not os.path.exists(os.path.join(out, "results.json")):
        sys.exit(f"collect.py: no results.json in {out}: run bench/run.sh first")
    with open(os.path.join(out, "results.json")) as f:
        results = json.load(f)
    print("| figure | value | unit | goal | |")
    print("|---|---:|---|---|---|")
    for r in results:
        print(f'| {r["name"]} | {shown(r["value"])} | {r["unit"]} | {r["goal"]} | {met(r["value"], r["goal"])} |')
    sys.exit(0)

results = []

# Google Benchmark's micro figures, and the ratios that carry goals; absent when a run left
# the primitives out.
primitives = os.path.join(out, "primitives.json")
if os.path.exists(primitives):
    with open(primitives) as f:
        runs = {b["name"]: b for b in json.load(f)["benchmarks"]}
    def ns(name):
        b = runs[name]
        scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
        return b["real_time"] * scale
    for name in runs:
        results.append({"name": "primitive " + name, "value": round(ns(name), 1), "unit": "ns", "goal": ""})
    results.append({"name": "CopyRect whole page / memcpy",
                    "value": round(ns("WholePageCopyRect") / ns("WholePageMemcpy"), 3), "unit": "x", "goal": "<= 1.5"})
    results.append({"name": "FillRect whole page / memset",
                    "value": round(ns("WholePageFillRect") / ns("WholePageMemset"), 3), "unit": "x", "goal": "<= 1.5"})

# Figures the drivers wrote, one JSON list per driver.
for name in sorted(os.listdir(out)):
    if name.endswith(".figures.json"):
        with open(os.path.join(out, name)) as f:
            results.extend(json.load(f))

if not results:
    sys.exit(f"collect.py: no figures in {out}: run bench/run.sh first (docs/performance.md)")

with open(os.path.join(out, "results.json"), "w") as f:
    json.dump(results, f, indent=1)
width = max(len(r["name"]) for r in results)
for r in results:
    print(f'{r["name"]:<{width}}  {shown(r["value"]):>12} {r["unit"]:<8} {r["goal"]:<12} {met(r["value"], r["goal"])}')
verdicts = [met(r["value"], r["goal"]) for r in results if r["goal"]]
print(f'{verdicts.count("ok")} of {len(verdicts)} goals met; results in {os.path.join(out, "results.json")}')
