#!/usr/bin/python3
"""Writes the recogniser accuracy report from held-out streams and the answers
of pirolda-recognize on them.

usage: accuracy_report.py TRUTH.tsv ANSWERS.tsv REPORT.md [NOTE...]
TRUTH.tsv is what pirolda-heldout wrote; ANSWERS.tsv the lines of
pirolda-recognize (FILE, START_S, END_S, CLASS, WORD) for the same files.
"""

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


def main():
    truth_path, answers_path, report_path = sys.argv[1:4]
    notes = sys.argv[4:]
    items, lengths, conditions = read_truth(truth_path)
    answers = read_answers(answers_path)
    stray = {f: match(items.get(f, []), answers.get(f, [])) for f in lengths}
    out = []
    w = out.append
    w("# Recogniser accuracy on held-out speech\n")
    w("Made by `tools/train/evaluate.sh`: the built-in models, run by `pirolda-recognize` at the "
      "default sensitivity of 30 dB over streams of held-out material that training never saw "
      "(whole voice families and single voice variants, prompt files and a music track kept out "
      "of training). Each stream has its items 1.2 s apart; an item counts as answered by the "
      "utterance that overlaps it most. Speech is at -20 dBFS RMS unless the condition says "
      "otherwise (quiet -30, loud -6).\n")
    w("Conditions: `floor-80db` a white floor at -80 dBFS; `digital-silence` exact zeros "
      "wherever nothing is said; `gated-floor` a -60 dBFS floor cut to zero outside the words; "
      "`gate-chatter` a -62 dBFS floor under a noise gate at -58 dBFS that opens and closes; "
      "`dc-offset` exact digital silence with a DC offset of 900; `room-small`, `room-medium`, "
      "`room-large` reverberation at 1 to 2 m, `far` at 2.5 to 3 m, all with exact zeros around; "
      "`rooms-floor-80db` the rooms over a floor; `NOISE-NNdb` noise, music or babble (several "
      "foreign talkers) at that SNR, with no floor under it; `gated-pink-10db` pink noise cut to "
      "zero between the words; `cheapmic` a 350-3400 Hz band limit.\n")
    for n in notes:
        w(n + "\n")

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
    for cond, (n, r, m, _) in by_cond.items():
        w("condition\t%s\tcommands right\t%.1f%%\tof %d" % (cond, 100.0 * r / n if n else 0, n))
    for cond, (n, c) in taken.items():
        w("condition\t%s\ttaken for a command\t%.1f%%\tof %d" % (cond, 100.0 * c / n if n else 0, n))
    for cond, rate in alone.items():
        w("condition\t%s\tcommands per 10 minutes\t%.2f" % (cond, rate))
    w("```\n")
    w("## Targets\n")
    w("| target | measured | met |")
    w("|---|---|---|")

    def right(conds):
        cs = [by_cond[c] for c in conds if c in by_cond]
        n = sum(c[0] for c in cs)
        return 100.0 * sum(c[1] for c in cs) / n if n else float("nan")

    def target(text, value, ok, unit="%"):
        w("| %s | %.2f%s | %s |" % (text, value, unit, "yes" if ok else "no"))

    silence, floor = right(["digital-silence"]), right(["floor-80db"])
    target("words in exact digital silence >= 97%", silence, silence >= 97)
    target("words with a -80 dBFS floor >= 97%", floor, floor >= 97)
    target("the two within 1 point", abs(silence - floor), abs(silence - floor) <= 1, " points")
    for kinds, snr, goal in ((("white", "pink"), 10, 90), (("music", "babble"), 10, 85)):
        for k in kinds:
            v = right(["%s-%ddb" % (k, snr)])
            target("%s at %d dB SNR >= %d%%" % (k, snr, goal), v, v >= goal)
    worst5 = min(right(["%s-5db" % k]) for k in NOISE_TYPES)
    target("every noise at 5 dB SNR >= 70% (the worst)", worst5, worst5 >= 70)
    rooms = right([c for c in ROOM_CONDITIONS if c != "rooms-floor-80db"])
    target("rooms (reverberation, exact zeros around) >= 92%", rooms, rooms >= 92)
    for cond, goal in (("other-words", 3), ("other-words-silence", 3), ("other-words-pink-10db", 5),
                       ("foreign", 2)):
        if cond in taken:
            n, c = taken[cond]
            v = 100.0 * c / n if n else 0.0
            target("%s taken for a command <= %d%%" % (cond, goal), v, v <= goal)
    for cond in ("only-music", "only-babble"):
        if cond in alone:
            target("%s: spurious commands per 10 minutes <= 1" % cond, alone[cond], alone[cond] <= 1, "")
    w("")
    with open(report_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
