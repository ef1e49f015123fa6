"""Other speech from the whole language, for the corpus builder: words and short
phrases drawn from the Hungarian dictionary, each command's near words (closest
by espeak-ng phoneme strings), and pseudo-words for other espeak-ng languages."""

import os
import re
import subprocess

WORD = re.compile(r"^[a-záéíóöőúüű]{2,12}$")
STRESS = str.maketrans("", "", "',%=_:")  # stress and length marks do not make words apart


def dictionary_words(path, exclude):
    """The dictionary's lower-case stems of 2 to 12 letters, sorted, without `exclude`."""
    words = set()
    with open(path, encoding="utf-8", errors="replace") as f:
        next(f)  # the first line counts the entries
        for line in f:
            w = line.split("/")[0].split("\t")[0].strip()
            if WORD.match(w) and w not in exclude:
                words.add(w)
    return sorted(words)


def edit_distance(a, b):
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (ca != cb))
    return row[-1]


def phonemes(words, cache_path):
    """espeak-ng -x phoneme strings of words, kept in cache_path between runs."""
    known = {}
    if os.path.exists(cache_path):
        with open(cache_path, encoding="utf-8") as f:
            for line in f:
                w, p = line.rstrip("\n").split("\t")
                known[w] = p
    missing = [w for w in words if w not in known]
    if missing:
        out = subprocess.run(["espeak-ng", "-v", "hu", "-x", "-q", "--stdin"], capture_output=True, text=True,
                             input="".join(w + ".\n" for w in missing), check=True).stdout.splitlines()
        if len(out) != len(missing):
            raise RuntimeError("espeak-ng gave %d phoneme lines for %d words" % (len(out), len(missing)))
        for w, p in zip(missing, out):
            known[w] = p.strip().translate(STRESS)
        with open(cache_path + ".tmp", "w", encoding="utf-8") as f:
            for w in sorted(known):
                f.write("%s\t%s\n" % (w, known[w]))
        os.replace(cache_path + ".tmp", cache_path)
    return {w: known[w] for w in words}


def near_words(commands, words, per_command, spelling, cache_path):
    """Per command text, the `per_command` dictionary words closest to it by phoneme
    distance (ties by spelling distance, then alphabetically). Candidates are the
    words within `spelling` letters of a command, and none sounds exactly like one."""
    candidates = sorted({w for w in words for c in commands
                         if abs(len(w) - len(c)) <= spelling and edit_distance(w, c) <= spelling})
    sounds = phonemes(candidates + sorted(commands), cache_path)
    command_sounds = {sounds[c] for c in commands}
    near = {}
    for c in commands:
        ranked = sorted((edit_distance(sounds[w], sounds[c]), edit_distance(w, c), w) for w in candidates
                        if sounds[w] not in command_sounds)
        near[c] = [w for _, _, w in ranked[:per_command]]
    return near


def foreign_languages():
    """espeak-ng's languages other than Hungarian, by their voice names."""
    out = subprocess.run(["espeak-ng", "--voices"], capture_output=True, text=True, check=True).stdout
    langs = []
    for line in out.splitlines()[1:]:
        fields = line.split()
        if len(fields) > 1 and not fields[1].startswith("hu"):
            langs.append(fields[1])
    # A few listed names are not accepted by -v: keep those that speak.
    return [l for l in sorted(set(langs))
            if subprocess.run(["espeak-ng", "-q", "-v", l, "a"], capture_output=True).returncode == 0]


def pseudo_phrase(rng, syllables):
    """Two to four pseudo-words of one to three syllables, for a foreign reading."""
    return " ".join("".join(rng.choice(syllables) for _ in range(rng.randint(1, 3)))
                    for _ in range(rng.randint(2, 4)))
