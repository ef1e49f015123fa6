#!/usr/bin/python3
"""Prints the figures of stored model reports (docs/models/*.md, written by
evaluate.sh) side by side, one column per report, as a Markdown table:

  compare_reports.py REPORT REPORT...

A REPORT is a file, or the name of one in docs/models (DETECTOR-CLASSIFIER, the
first 12 hex digits of each block's SHA-1; a unique prefix will do)."""

import argparse
import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MODELS = os.path.join(HERE, "..", "..", "docs", "models")
sys.path.insert(0, HERE)
from accuracy_report import read_report  # noqa: E402


def report_path(name):
    if os.path.isfile(name):
        return name
    found = sorted(glob.glob(os.path.join(MODELS, name + "*.md")))
    if len(found) != 1:
        raise SystemExit("compare_reports.py: %s names %d reports in %s" % (name, len(found), MODELS))
    return found[0]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("reports", nargs="+")
    args = ap.parse_args()
    paths = [report_path(r) for r in args.reports]
    tables = [read_report(p) for p in paths]
    names = [os.path.splitext(os.path.basename(p))[0] for p in paths]
    print("| condition | measure | " + " | ".join(names) + " |")
    print("|---|---|" + "---|" * len(names))
    for kind in ("detector", "classifier"):
        print("| %s | shape | %s |" % (kind, " | ".join(m[kind][1] if kind in m else "-" for m, _ in tables)))
    conditions = list(dict.fromkeys(k for _, f in tables for k in f))
    for cond in conditions:
        what = next(f[cond][0] for _, f in tables if cond in f)
        print("| %s | %s | %s |" % (cond, what, " | ".join(f[cond][1] if cond in f else "-" for _, f in tables)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
