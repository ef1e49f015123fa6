#!/usr/bin/python3
"""Puts the figures of several accuracy reports (written by evaluate.sh) side by
side, one column per report, as a section at the top of the first report:

  compare_reports.py REPORT NAME=REPORT... [--title TITLE]

Each report's "Per condition" block gives its figures; REPORT (the one that is
rewritten) is usually the new models' own, and one of the NAME=REPORT pairs."""

import argparse
import sys

SECTION = "## Models side by side"


def figures(path):
    """{condition: (what, value text)} from a report's per-condition block."""
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("condition\t"):
                fields = line.rstrip("\n").split("\t")
                out[fields[1]] = (fields[2], fields[3])
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("report")
    ap.add_argument("columns", nargs="+", help="NAME=REPORT")
    ap.add_argument("--title", default="")
    args = ap.parse_args()
    names, tables = [], []
    for c in args.columns:
        name, path = c.split("=", 1)
        names.append(name)
        tables.append(figures(path))
    conditions = list(dict.fromkeys(k for t in tables for k in t))
    lines = [SECTION, ""]
    if args.title:
        lines += [args.title, ""]
    lines.append("| condition | measure | " + " | ".join(names) + " |")
    lines.append("|---|---|" + "---|" * len(names))
    for cond in conditions:
        what = next(t[cond][0] for t in tables if cond in t)
        lines.append("| %s | %s | %s |" % (cond, what, " | ".join(t[cond][1] if cond in t else "-" for t in tables)))
    lines.append("")
    with open(args.report, encoding="utf-8") as f:
        text = f.read()
    if SECTION in text:  # replace an earlier comparison
        start = text.index(SECTION)
        end = text.find("\n## ", start + len(SECTION))
        text = text[:start] + text[end + 1:] if end >= 0 else text[:start]
    at = text.find("\n## ")
    text = text[:at + 1] + "\n".join(lines) + "\n" + text[at + 1:] if at >= 0 else text + "\n".join(lines)
    with open(args.report, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
