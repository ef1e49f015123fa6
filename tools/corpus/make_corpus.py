#!/usr/bin/python3
"""Builds the labelled speech corpus for the recogniser's two networks.

Every clip is 16-bit mono WAVE at 20 000 Hz. Sources: espeak-ng's Hungarian
voice in all its variants (command words and other Hungarian words), Debian's
packaged voice prompts in other languages, and packaged music. Noise, levels
and SNRs are mixed later by the C++ mixer (corpus_mix), so only the spoken and
musical material and its sox augmentations are stored here.

Output, under the cache folder:
  clips/...                 the WAVE files
  manifest.tsv              path, class, split, kind, text, voice, augmentation
Existing clips are kept, so a second run only makes what is missing.
"""

import argparse
import hashlib
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

SAMPLE_RATE = 20000
SEED = 20260

# Word classes of the word network; class 6 is the non-speech class.
COMMANDS = [
    (1, "jobbra"), (2, "balra"), (3, "fel"), (4, "le"), (5, "föl"),
    (7, "rendben"), (8, "igen"), (9, "nem"), (10, "új játék"),
    (11, "kilépés"), (12, "súgó"), (13, "segítség"),
]
OTHER_CLASS = 0
NON_SPEECH_CLASS = 6

# Near misses of the commands first, then everyday words.
OTHER_WORDS = """
jobb bal fél lé gén rend igaz néz kilép súg
jobban jobbról balról balta bálna fele felel fent lent lép lépés léc lel
rendes rendőr renden igenis igény nemes néma nemrég kilenc kilós kelés
súly sógor sugár segít segéd segély új ujj játék játszik játékos
jobbik balga felé lefelé felfelé földön föld fölé nemzet igent ige
szobra torma hajó bor fa ház kutya macska alma piros zöld kék sárga
fehér fekete egy kettő három négy öt hat hét nyolc tíz száz
tovább vissza előre hátra mégse talán köszönöm szia jó rossz kép kezd
mentés menü hang zene ablak ajtó asztal szék könyv víz kenyér tej
idő nap hold csillag ember gyerek anya apa lány fiú mehet gyerünk állj
várj kész vége újra játszunk kérem persze dehogy sajnos hello halló
mikor miért hogyan hova honnan itt ott most akkor mindig soha
""".split()

INTONATIONS = [".", "!", "?"]

# Held-out espeak-ng variants: every fifth in sorted order, from the third on.
HELD_OUT_EVERY, HELD_OUT_FROM = 5, 2
# Held-out foreign prompts and music.
FOREIGN_HELD_OUT_EVERY = 4
MUSIC_HELD_OUT = "time_to_strike"

PROMPT_ROOT = "/usr/share/asterisk/sounds"
MUSIC_ROOT = "/usr/share/games/asc/music"

HELD_OUT_CONDITIONS = ["reverb", "cheapmic"]

# Augmentations made with sox; the empty name is the clean clip.
AUGMENTATIONS = {
    "reverb": ["reverb", "50", "50", "80"],
    "cheapmic": ["sinc", "350-3400", "gain", "-1"],
    "slower": ["tempo", "0.9"],
    "faster": ["tempo", "1.1"],
    "lower": ["pitch", "-150", "rate", str(SAMPLE_RATE)],
    "higher": ["pitch", "150", "rate", str(SAMPLE_RATE)],
}


def variants():
    out = subprocess.run(["espeak-ng", "--voices=variant"], capture_output=True,
                         text=True, check=True).stdout.splitlines()[1:]
    names = set()
    for line in out:
        fields = line.split()
        # A file name with a space in it cannot be named after "hu+".
        if len(fields) > 5 and not fields[5].startswith("("):
            continue
        names.add(fields[4].split("/")[-1])
    return sorted(names)


def split_of_variant(index):
    return "heldout" if index % HELD_OUT_EVERY == HELD_OUT_FROM else "train"


def slug(text):
    ascii_map = str.maketrans("áéíóöőúüű ", "aeiooouuu_")
    return text.translate(ascii_map)


def sox_to_clip(source_args, path, effects):
    tmp = path + ".tmp.wav"
    cmd = ["sox", "-V1"] + source_args + ["-r", str(SAMPLE_RATE), "-b", "16", "-c", "1",
                                          "-e", "signed-integer", tmp] + effects
    return cmd, tmp


def speak(voice, rate, pitch, pitch_range, text, path):
    ssml = ('<speak><prosody rate="%d%%" pitch="%+d%%" range="%d%%">%s</prosody></speak>'
            % (rate, pitch, pitch_range, text))
    espeak = subprocess.Popen(["espeak-ng", "-v", "hu+" + voice, "-m", "--stdout", ssml],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    cmd, tmp = sox_to_clip(["-t", "wav", "-"], path, ["rate", str(SAMPLE_RATE)])
    subprocess.run(cmd, stdin=espeak.stdout, check=True)
    espeak.wait()
    os.replace(tmp, path)


def augment(source, path, name):
    cmd, tmp = sox_to_clip([source], path, AUGMENTATIONS[name])
    subprocess.run(cmd, check=True)
    os.replace(tmp, path)


def convert(source, path, effects=()):
    cmd, tmp = sox_to_clip([source], path, list(effects))
    subprocess.run(cmd, check=True)
    os.replace(tmp, path)


class Corpus:
    def __init__(self, root, jobs):
        self.root = root
        self.rows = []
        self.names = set()
        self.tasks = []
        self.jobs = jobs

    def clip(self, rel, cls, split, kind, text, voice, aug, make):
        if rel in self.names:
            return
        self.names.add(rel)
        path = os.path.join(self.root, "clips", rel)
        self.rows.append((os.path.join("clips", rel), cls, split, kind, text, voice, aug))
        if not os.path.exists(path):
            self.tasks.append((path, make))

    def run(self):
        by_dir = sorted({os.path.dirname(p) for p, _ in self.tasks})
        for d in by_dir:
            os.makedirs(d, exist_ok=True)
        # Augmented clips read their clean clip: make all clean clips first.
        first = [t for t in self.tasks if "@" not in os.path.basename(t[0])]
        second = [t for t in self.tasks if "@" in os.path.basename(t[0])]
        for batch in (first, second):
            with ThreadPoolExecutor(self.jobs) as pool:
                for i, _ in enumerate(pool.map(lambda t: t[1](t[0]), batch)):
                    if i % 2000 == 1999:
                        print("  %d of %d clips" % (i + 1, len(batch)), flush=True)
        with open(os.path.join(self.root, "manifest.tsv"), "w", encoding="utf-8") as f:
            f.write("path\tclass\tsplit\tkind\ttext\tvoice\taugmentation\n")
            for row in self.rows:
                f.write("\t".join(str(x) for x in row) + "\n")


def add_spoken(corpus, rng, voices, words, kind, takes, augment_share):
    for vi, voice in enumerate(voices):
        split = split_of_variant(vi)
        for cls, text in words:
            for take in range(takes):
                rate = rng.randint(70, 150)
                pitch = rng.randint(-40, 40)
                pitch_range = rng.randint(20, 200)
                mark = INTONATIONS[take % 3] if take < 3 else rng.choice(INTONATIONS)
                name = "%s/%s/%s_%d" % (kind, voice, slug(text), take)
                rel = name + ".wav"
                desc = "r%d p%+d g%d %s" % (rate, pitch, pitch_range, mark)
                corpus.clip(rel, cls, split, kind, text, voice + " " + desc, "",
                            lambda p, v=voice, r=rate, pi=pitch, g=pitch_range, t=text + mark:
                            speak(v, r, pi, g, t, p))
                augs = []
                if rng.random() < augment_share:
                    augs.append(rng.choice(sorted(AUGMENTATIONS)))
                # Held-out commands come in every room and microphone condition.
                if kind == "command" and split == "heldout":
                    augs += HELD_OUT_CONDITIONS
                clean = os.path.join(corpus.root, "clips", rel)
                for aug in augs:
                    corpus.clip("%s@%s.wav" % (name, aug), cls, split, kind, text,
                                voice + " " + desc, aug,
                                lambda p, c=clean, a=aug: augment(c, p, a))


def add_prompts(corpus):
    # The short language names are links to these speakers' folders: skip them.
    speakers = [s for s in sorted(os.listdir(PROMPT_ROOT))
                if not os.path.islink(os.path.join(PROMPT_ROOT, s))]
    for speaker in speakers:
        files = []
        for folder, dirs, names in os.walk(os.path.join(PROMPT_ROOT, speaker)):
            dirs[:] = sorted(d for d in dirs if d != "silence")
            files += [os.path.join(folder, n) for n in names if n.endswith(".gsm")]
        base = os.path.join(PROMPT_ROOT, speaker) + "/"
        for i, f in enumerate(sorted(files)):
            split = "heldout" if i % FOREIGN_HELD_OUT_EVERY == 0 else "train"
            name = f[len(base):-4].replace("/", "_")
            rel = "foreign/%s/%s.wav" % (speaker, name)
            corpus.clip(rel, OTHER_CLASS, split, "foreign", name, speaker, "",
                        lambda p, s=f: convert(s, p))


def add_music(corpus):
    for f in sorted(os.listdir(MUSIC_ROOT)):
        name = os.path.splitext(f)[0]
        split = "heldout" if name == MUSIC_HELD_OUT else "train"
        corpus.clip("music/%s.wav" % name, NON_SPEECH_CLASS, split, "music", name, "", "",
                    lambda p, s=os.path.join(MUSIC_ROOT, f): convert(s, p, ["norm", "-3"]))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("cache", help="corpus folder (kept between runs)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--takes", type=int, default=8, help="takes per command word and voice")
    args = ap.parse_args()
    rng = random.Random(SEED)
    voices = variants()
    held = [v for i, v in enumerate(voices) if split_of_variant(i) == "heldout"]
    print("%d voice variants, held out: %s" % (len(voices), " ".join(held)), flush=True)
    corpus = Corpus(args.cache, args.jobs)
    add_spoken(corpus, rng, voices, COMMANDS, "command", args.takes, 0.6)
    add_spoken(corpus, rng, voices, [(OTHER_CLASS, w) for w in OTHER_WORDS], "other", 1, 0.3)
    add_prompts(corpus)
    add_music(corpus)
    print("%d clips, %d to make" % (len(corpus.rows), len(corpus.tasks)), flush=True)
    corpus.run()
    digest = hashlib.sha1(open(os.path.join(args.cache, "manifest.tsv"), "rb").read()).hexdigest()
    print("manifest %s" % digest[:12])
    return 0


if __name__ == "__main__":
    sys.exit(main())
