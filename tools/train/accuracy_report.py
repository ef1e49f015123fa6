#!/usr/bin/python3
"""The recogniser's accuracy reports: one per pair of models, from held-out
streams and the answers of pirolda-recognize on them, and the accuracy report of
the built-in models, from the stored reports.

  accuracy_report.py model TRUTH.tsv ANSWERS.tsv REPORT.md [--model LINE]... [--note TEXT]
  accuracy_report.py summary BUILT_IN_REPORT.md OUT.md [--shapes REPORT...] [--line TEXT]...

TRUTH.tsv is what pirolda-heldout wrote; ANSWERS.tsv the lines of
pirolda-recognize (FILE, START_S, END_S, CLASS, WORD) for the same files. A
--model LINE is "detector|classifier HASH SHAPE BYTES [MS]" (MS: one NetClassify
on one core). A model report keeps its figures in two blocks that the summary and
compare_reports.py read: the models and one line per condition.
"""

import argparse
import collections
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus"))
# Families of voice variants that training never saw in any variant.
from make_corpus import HELD_OUT_FAMILIES  # noqa: E402

WORDS = {1: "jobbra", 2: "balra", 3: "fel", 4: "le", 5: "föl", 7: "rendben", 8: "igen",
         9: "nem", 10: "új játék", 11: "kilépés", 12: "súgó", 13: "segítség"}
COMMAND_CLASSES = sorted(WORDS)
NOISE_TYPES = ["white", "pink", "brown", "hum", "music", "babble"]
QUIET_CONDITIONS = ("floor-80db", "digital-silence")
ROOM_CONDITIONS = ("room-small", "room-medium", "room-large", "far", "rooms-floor-80db")


def family(voice):
    return voice.split(" ")[0].rstrip("0123456789").lower()


def is_command(cls):
    return cls in WORDS


def read_truth(path):
    items, lengths, conditions = collections.defaultdict(list), {}, {}
    with open(path, encoding="utf-8") as f:
        next(f)
        for line in f:
            file, cond, seconds, start, end, cls, kind, text, voice = line.rstrip("\n").split("\t")
            lengths[file] = float(seconds)
            conditions[file] = cond
            if start:
                items[file].append({"start": float(start), "end": float(end), "class": int(cls),
                                    "kind": kind, "text": text, "voice": voice, "answers": []})
    return items, lengths, conditions


def read_answers(path):
    answers = collections.defaultdict(list)
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 4:
                continue
            answers[os.path.basename(parts[0])].append((float(parts[1]), float(parts[2]), int(parts[3])))
    return answers


def match(items, answers):
    """Gives each answer to the item it overlaps most; returns the answers on no item."""
    stray = []
    for start, end, cls in answers:
        best, best_overlap = None, 0.0
        for item in items:
            overlap = min(end, item["end"]) - max(start, item["start"])
            if overlap > best_overlap:
                best, best_overlap = item, overlap
        if best is None:
            stray.append(cls)
        else:
            best["answers"].append((best_overlap, cls))
    return stray


def outcome(item):
    """The class answered for an item (the answer that overlaps it most), or None."""
    if not item["answers"]:
        return None
    return max(item["answers"])[1]


def pct(a, b):
    return "%.1f%%" % (100.0 * a / b) if b else "-"


METHOD = ("Measured by `tools/train/evaluate.sh`: the models run by `pirolda-recognize` at the "
          "default sensitivity of 30 dB over streams of held-out material that training never saw "
          "(whole voice families and single voice variants, prompt files and a music track kept out "
          "of training). Each stream has its items 1.2 s apart; an item counts as answered by the "
          "utterance that overlaps it most. Speech is at -20 dBFS RMS unless the condition says "
          "otherwise (quiet -30, loud -6).")
CONDITIONS = ("Conditions: `floor-80db` a white floor at -80 dBFS; `digital-silence` exact zeros "
              "wherever nothing is said; `gated-floor` a -60 dBFS floor cut to zero outside the words; "
              "`gate-chatter` a -62 dBFS floor under a noise gate at -58 dBFS that opens and closes; "
              "`dc-offset` exact digital silence with a DC offset of 900; `room-small`, `room-medium`, "
              "`room-large` reverberation at 1 to 2 m, `far` at 2.5 to 3 m, all with exact zeros around "
              "(`rooms` the four together); `rooms-floor-80db` the rooms over a floor; `NOISE-NNdb` noise, "
              "music or babble (several foreign talkers) at that SNR, with no floor under it; "
              "`gated-pink-10db` pink noise cut to zero between the words; `cheapmic` a 350-3400 Hz band "
              "limit; `other-words` Hungarian words that are no command, `foreign` other languages; "
              "`only-NOISE` ten minutes of that sound alone.")
# (condition, at least or at most, goal)
TARGETS = [("digital-silence", ">=", 97), ("floor-80db", ">=", 97), ("voice families never trained", ">=", 97),
           ("white-10db", ">=", 88), ("pink-10db", ">=", 88), ("rooms", ">=", 94), ("loud", ">=", 90),
           ("cheapmic", ">=", 92), ("other-words", "<=", 4), ("other-words-silence", "<=", 4),
           ("foreign", "<=", 2), ("only-music", "<=", 1), ("only-babble", "<=", 1)]
# The shape table's columns: (condition, heading).
SHAPE_COLUMNS = [("digital-silence", "zeros"), ("floor-80db", "floor"), ("voice families never trained", "unheard"),
                 ("white-10db", "white 10 dB"), ("pink-10db", "pink 10 dB"), ("rooms", "rooms"), ("loud", "loud"),
                 ("cheapmic", "cheap mic"), ("other-words", "other words"), ("foreign", "foreign"),
                 ("only-music", "music alone"), ("only-babble", "babble alone")]
NOTES = "## Notes"


def read_report(path):
    """(models, figures) of a model report: {kind: [hash, shape, bytes, ms]} and
    {condition: (measure, value text)}, in the report's order."""
    models, figures = {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "model":
                models[fields[1]] = fields[2:]
            elif fields[0] == "condition":
                figures[fields[1]] = (fields[2], fields[3])
    if "rooms" not in figures:  # reports written before the rooms had a line of their own
        rooms = [figures.get(c) for c in ROOM_CONDITIONS if c != "rooms-floor-80db"]
        if all(rooms):
            figures["rooms"] = ("commands right", "%.1f%%" % (sum(float(v[:-1]) for _, v in rooms) / len(rooms)))
    return models, figures


def value(text):
    return float(text.rstrip("%"))


def target_cells(condition, figures):
    """(target text, met text) for a condition."""
    for cond, sense, goal in TARGETS:
        if cond != condition:
            continue
        unit = "" if condition.startswith("only-") else "%"
        if condition not in figures:
            return "%s %g%s" % ("≥" if sense == ">=" else "≤", goal, unit), "not measured"
        v = value(figures[condition][1])
        gap = goal - v if sense == ">=" else v - goal
        text = "%s %g%s" % ("≥" if sense == ">=" else "≤", goal, unit)
        if gap <= 1e-9:
            return text, "yes"
        return text, "no: %.1f %s %s" % (gap, "points" if unit else "commands", "short" if sense == ">=" else "over")
    return "-", ""


def targets_table(figures, column):
    out = ["| condition | measure | %s | target | met |" % column, "|---|---|---|---|---|"]
    order = [c for c in figures if c != "rooms"]
    if "rooms" in figures:  # the rooms together behind the last of them
        last = max((order.index(c) for c in ROOM_CONDITIONS if c in order), default=len(order) - 1)
        order.insert(last + 1, "rooms")
    for cond in order:
        goal, met = target_cells(cond, figures)
        out.append("| %s | %s | %s | %s | %s |" % (cond, figures[cond][0], figures[cond][1], goal, met))
    return out


def notes_of(path):
    """The text of a report's notes section."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if NOTES not in text:
        return ""
    rest = text[text.index(NOTES) + len(NOTES):]
    return rest[:rest.find("\n## ")].strip() if "\n## " in rest else rest.strip()


def details_of(path):
    """A report from its first section of figures on."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return text[text.index("## Command words by condition"):]


def model_line(kind, fields):
    return "%s %s (%s, %s bytes)" % (kind, fields[0], fields[1], fields[2])


def summary(args):
    models, figures = read_report(args.report)
    name = os.path.splitext(os.path.basename(args.report))[0]
    out = ["# Recogniser accuracy on held-out speech", ""]
    out.append("The built-in models: %s and %s. %s" % (
        model_line("detector", models["detector"]), model_line("classifier", models["classifier"]), METHOD))
    out.append("")
    out += [l for l in args.line] + [""] if args.line else []
    out.append("Every pair of models measured has a stored report in `docs/models/`, named by the first 12 "
               "hex digits of its blocks' SHA-1 (detector, then classifier); this page's figures are "
               "those of `docs/models/%s.md`. `tools/train/compare_reports.py REPORT REPORT...` prints "
               "any of them side by side. How the models are trained and what was tried: "
               "docs/recognizer-training.md." % name)
    out.append("")
    out.append(CONDITIONS)
    out.append("")
    out.append("## The built-in models against the targets")
    out.append("")
    out.append("Commands right, share of other speech taken for a command, or commands per 10 minutes of "
               "sound alone; where a target is missed, by how much.")
    out.append("")
    out += targets_table(figures, "built-in")
    out.append("")
    if args.shapes:
        out += ["## Shapes of the word classifier", ""]
        out.append("Classifiers of each shape on the built-in detector's cuts, measured on the same streams "
                   "(figures as in the table above). Block: the model block's bytes, which the executable "
                   "carries; NetClassify: one word classification on one core (`bench-classifier`, median), "
                   "which is all that `RecRecognize` adds per utterance.")
        out.append("")
        out.append("| shape | classifier | " + " | ".join(h for _, h in SHAPE_COLUMNS) + " | block | NetClassify |")
        out.append("|---|---|" + "---|" * len(SHAPE_COLUMNS) + "---|---|")
        described = []
        for path in args.shapes:
            m, f = read_report(path)
            c = m["classifier"]
            built_in = " (built in)" if os.path.samefile(path, args.report) else ""
            ms = "%s ms" % c[3] if len(c) > 3 and c[3] != "-" else "-"
            out.append("| %s | %s%s | %s | %d kB | %s |" % (
                c[1], c[0], built_in, " | ".join(f[k][1] if k in f else "-" for k, _ in SHAPE_COLUMNS),
                round(int(c[2]) / 1024), ms))
            first = notes_of(path).split("\n\n")[0]
            if first:
                described.append("- %s %s: %s" % (c[1], c[0], " ".join(first.split())))
        out.append("")
        out += described + [""] if described else []
    notes = notes_of(args.report)
    if notes:
        out += ["## Notes on the built-in models", "", notes, ""]
    out.append(details_of(args.report))
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    return 0


def model(args):
    items, lengths, conditions = read_truth(args.truth)
    answers = read_answers(args.answers)
    stray = {f: match(items.get(f, []), answers.get(f, [])) for f in lengths}
    out = []
    w = out.append
    models = [m.split() for m in args.model]
    w("# Held-out figures of %s\n" % ", ".join("%s %s" % (m[0], m[1]) for m in models))
    w(METHOD + "\n")
    w("```")
    for m in models:
        w("\t".join(["model"] + m))
    w("```\n")
    w(NOTES + "\n")
    w((args.note or "None.") + "\n")
    # Command words by condition.
    w("## Command words by condition\n")
    w("| condition | words | right | wrong | not detected | extra utterances |")
    w("|---|---|---|---|---|---|")
    by_cond = {}
    for f in sorted(lengths, key=lambda f: list(lengths).index(f)):
        its = [i for i in items.get(f, []) if i["kind"] == "command"]
        if not its:
            continue
        right = sum(outcome(i) == i["class"] for i in its)
        missed = sum(outcome(i) is None for i in its)
        extra = sum(max(0, len(i["answers"]) - 1) for i in its) + len(stray[f])
        by_cond[conditions[f]] = (len(its), right, missed, extra)
        w("| %s | %d | %s | %s | %s | %d |" % (conditions[f], len(its), pct(right, len(its)),
                                               pct(len(its) - right - missed, len(its)),
                                               pct(missed, len(its)), extra))
    w("")
    for snr in (20, 10, 5):
        n = r = m = 0
        for t in NOISE_TYPES:
            c = by_cond.get("%s-%ddb" % (t, snr))
            if c:
                n, r, m = n + c[0], r + c[1], m + c[2]
        w("All noises and music at %d dB SNR: %s right, %s not detected (%d words).  " %
          (snr, pct(r, n), pct(m, n), n))
    w("")

    # Voice families.
    quiet = [i for f in lengths if conditions[f] in QUIET_CONDITIONS for i in items.get(f, [])
             if i["kind"] == "command"]
    if quiet:
        w("## Quiet command words by voice family\n")
        w("Streams %s together. Families marked * had no variant at all in training.\n" %
          " and ".join(QUIET_CONDITIONS))
        w("| family | words | right | not detected |")
        w("|---|---|---|---|")
        fams = collections.defaultdict(list)
        for i in quiet:
            fams[family(i["voice"])].append(i)
        for name in sorted(fams, key=lambda n: (n not in HELD_OUT_FAMILIES, n)):
            its = fams[name]
            w("| %s%s | %d | %s | %s |" % (name, " *" if name in HELD_OUT_FAMILIES else "", len(its),
                                           pct(sum(outcome(i) == i["class"] for i in its), len(its)),
                                           pct(sum(outcome(i) is None for i in its), len(its))))
        unheard = [i for i in quiet if family(i["voice"]) in HELD_OUT_FAMILIES]
        by_cond["voice families never trained"] = (len(unheard), sum(outcome(i) == i["class"] for i in unheard),
                                                   sum(outcome(i) is None for i in unheard), 0)
        w("")

    # Per-word accuracy and confusion on clean speech.
    clean = [i for f in lengths if conditions[f] == "digital-silence" for i in items.get(f, [])]
    if clean:
        w("## Command words in digital silence: per word and confusion matrix\n")
        w("Rows: the word spoken; columns: the answer (`-` the no-word classes 0 and 6, "
          "`miss` no utterance found).\n")
        cols = COMMAND_CLASSES + ["-", "miss"]
        w("| word | right | " + " | ".join(WORDS[c] if c in WORDS else c for c in cols) + " |")
        w("|---|---|" + "---|" * len(cols))
        for c in COMMAND_CLASSES:
            its = [i for i in clean if i["class"] == c]
            counts = collections.Counter()
            for i in its:
                o = outcome(i)
                counts["miss" if o is None else (o if is_command(o) else "-")] += 1
            w("| %s | %s | " % (WORDS[c], pct(counts[c], len(its))) +
              " | ".join(str(counts[k]) if counts[k] else "" for k in cols) + " |")
        w("")

    # Missed words.
    missed = collections.Counter()
    for f in lengths:
        for i in items.get(f, []):
            if i["kind"] == "command" and outcome(i) is None:
                missed[(conditions[f], i["text"])] += 1
    w("## Missed command words (no utterance found)\n")
    if missed:
        w("| condition | word | times |")
        w("|---|---|---|")
        for (cond, text), n in sorted(missed.items(), key=lambda kv: -kv[1])[:40]:
            w("| %s | %s | %d |" % (cond, text, n))
    else:
        w("None.")
    w("")

    # Other words and foreign speech taken for a command.
    w("## Other speech taken for a command\n")
    w("| material | items | taken for a command | no word | not detected |")
    w("|---|---|---|---|---|")
    accepted = collections.Counter()
    taken = {}
    for f in lengths:
        its = [i for i in items.get(f, []) if i["kind"] in ("other", "foreign")]
        if not its:
            continue
        cmd = 0
        none = 0
        for i in its:
            answered = [cls for _, cls in i["answers"]]
            if any(is_command(c) for c in answered):
                cmd += 1
                accepted[(i["text"], WORDS[next(c for c in answered if is_command(c))])] += 1
            elif not answered:
                none += 1
        w("| %s | %d | %s | %s | %s |" % (conditions[f], len(its), pct(cmd, len(its)),
                                          pct(len(its) - cmd - none, len(its)), pct(none, len(its))))
        taken[conditions[f]] = (len(its), cmd)
    w("")
    if accepted:
        w("Most often accepted: " + ", ".join("\"%s\" as \"%s\" (%d)" % (t, c, n)
                                              for (t, c), n in accepted.most_common(15)) + ".\n")

    # Noise and music alone.
    w("## Noise and music alone\n")
    w("| sound | minutes | utterances | commands | commands per 10 minutes |")
    w("|---|---|---|---|---|")
    alone = {}
    for f in lengths:
        if items.get(f):
            continue
        mins = lengths[f] / 60.0
        cmds = sum(is_command(c) for c in stray[f])
        alone[conditions[f]] = cmds * 10.0 / mins
        w("| %s | %.1f | %d | %d | %.2f |" % (conditions[f], mins, len(stray[f]), cmds, cmds * 10.0 / mins))
    w("")

    # One line per condition, and the targets.
    w("## Per condition\n")
    w("```")
    rooms = [by_cond[c] for c in ROOM_CONDITIONS if c != "rooms-floor-80db" and c in by_cond]
    if rooms:
        by_cond["rooms"] = tuple(sum(r[k] for r in rooms) for k in range(4))
    lines = []
    for cond, (n, r, m, _) in by_cond.items():
        lines.append("condition\t%s\tcommands right\t%.1f%%\tof %d" % (cond, 100.0 * r / n if n else 0, n))
    for cond, (n, c) in taken.items():
        lines.append("condition\t%s\ttaken for a command\t%.1f%%\tof %d" % (cond, 100.0 * c / n if n else 0, n))
    for cond, rate in alone.items():
        lines.append("condition\t%s\tcommands per 10 minutes\t%.2f" % (cond, rate))
    out += lines
    w("```\n")
    figures = {l.split("\t")[1]: tuple(l.split("\t")[2:4]) for l in lines}
    at = out.index("## Command words by condition\n")
    out[at:at] = ["## Targets\n"] + targets_table(figures, "these models") + [""]
    with open(args.report, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = ap.add_subparsers(dest="command", required=True)
    m = sub.add_parser("model")
    m.add_argument("truth")
    m.add_argument("answers")
    m.add_argument("report")
    m.add_argument("--model", action="append", default=[], help="KIND HASH SHAPE BYTES [MS]")
    m.add_argument("--note", default="")
    s = sub.add_parser("summary")
    s.add_argument("report")
    s.add_argument("out")
    s.add_argument("--shapes", nargs="*", default=[])
    s.add_argument("--line", action="append", default=[])
    args = ap.parse_args()
    return model(args) if args.command == "model" else summary(args)


if __name__ == "__main__":
    sys.exit(main())
