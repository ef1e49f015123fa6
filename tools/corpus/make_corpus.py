#!/usr/bin/python3
"""Builds the labelled speech corpus for the recogniser's two networks.

Every clip is 16-bit mono WAVE at 20 000 Hz. Sources: espeak-ng's Hungarian
voice in all its stock variants and in random variants made here (formant
shifts, Klatt voicing, whisper, creak; wide ones with each formant moved on
its own and a drawn manner of speaking), each clip with its own vocal-tract
warp; Debian's packaged voice prompts in other languages; packaged music.
Noise, levels, SNRs, floors and gates are mixed later by the C++ mixer, so
only the spoken and musical material and its sox augmentations (rooms at
several sizes and distances, a cheap microphone, tempo and pitch) are stored.

Output, under the cache folder:
  clips/...                 the WAVE files
  manifest.tsv              path, class, split, kind, text, voice, augmentation
Existing clips are kept, so a second run only makes what is missing.

Beyond the fixed word lists, other speech comes from the whole language: words
and short phrases drawn from Debian's Hungarian dictionary, the commands' near
words (closest by espeak-ng phoneme strings) in several voices each, and
pseudo-words spoken by every other espeak-ng language. Extra takes of every
command come at rates from very slow to fast, any pitch and any ending.
"""

import argparse
import hashlib
import math
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import language_material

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

# More everyday words, so that "other speech" is not a short list.
OTHER_WORDS += """
jobbkéz balkéz feljebb lejjebb föntről rendel rendez igenlő nemsokára kilátás
súgás segítő játszma újság hajnal reggel este éjjel dél délután holnap tegnap
ma nyár tél ősz tavasz eső hó szél felhő nap fű virág fa erdő folyó tenger
hegy út autó vonat busz bicikli iskola tanár diák szoba konyha fürdő kert
utca város falu ország barát család nagymama nagypapa testvér kávé tea
leves hús sajt vaj cukor só bors kés villa kanál pohár tányér szép csúnya
nagy kicsi gyors lassú meleg hideg könnyű nehéz tiszta piszkos üres tele
""".split()

INTONATIONS = [".", "!", "?"]

DICTIONARY = "/usr/share/hunspell/hu_HU.dic"
DICTIONARY_WORDS = 4000      # drawn words, each in one random voice
DICTIONARY_PHRASES = 600     # two or three drawn words in one breath
NEAR_WORDS = 30              # per command: the closest dictionary words by phonemes
NEAR_VOICES = 4              # voices per near word: near words weigh more
NEAR_SPELLING = 3            # spelling distance a near-word candidate may have
WIDE_TAKES = 2               # extra takes per command and voice with the wide ranges below
WIDE_RATE = (80, 260)        # espeak-ng -s, words per minute
WIDE_PITCH = (0, 99)         # espeak-ng -p
WIDE_ENDINGS = [".", "!", "?", ","]
FOREIGN_PHRASES = 16         # pseudo-word phrases per other espeak-ng language
SYLLABLES = [c + v for c in ["", "b", "d", "f", "g", "k", "l", "m", "n", "p", "r", "s", "t", "v", "sh", "ch", "tr"]
             for v in ["a", "e", "i", "o", "u", "ai", "ou"]]
# A family of random variants that nothing in training speaks with.
UNHEARD_FAMILY = "unheard"
UNHEARD_VOICES = 4
# Random variants drawn wider: each formant on its own, and stress, voicing, consonants
# and echo drawn too; a family of them is held out.
WIDE_VOICES = 48
OUTSIDE_FAMILY = "outside"
OUTSIDE_VOICES = 4
# Wide variants drawn after the outside family (so that it keeps its draws): 48 voices
# leave the corners of the wide ranges unheard.
LATER_WIDE_VOICES = 48
WIDE_FORMANT_SHIFT = (0.82, 1.22)  # of each formant, beyond the vocal tract's shift

# Held-out voices: whole families of stock variants (named by their file
# name without its number) and single variants of other families.
HELD_OUT_FAMILIES = {"klatt", "steph", "iven", "anika", UNHEARD_FAMILY, OUTSIDE_FAMILY}
HELD_OUT_SINGLE = {"Andrea", "Denis", "Hugo", "Michael", "belinda", "david", "grandma",
                   "linda", "max", "paul", "whisper", "m5", "f2"}
# Random variants, all used for training.
RANDOM_VOICES = 48
# Vocal-tract warp of each clip (sox speed: formants, pitch and duration together).
WARP_RANGE = (0.88, 1.14)
# Held-out foreign prompts and music.
FOREIGN_HELD_OUT_EVERY = 4
MUSIC_HELD_OUT = "time_to_strike"

PROMPT_ROOT = "/usr/share/asterisk/sounds"
MUSIC_ROOT = "/usr/share/games/asc/music"

HELD_OUT_CONDITIONS = ["room-small", "room-medium", "room-large", "far", "cheapmic"]

# Rooms: reverberance %, room scale %, pre-delay ms (ranges); and the talker's
# distance in metres, which sets the reverberation against the direct sound.
ROOMS = {
    "room-small": ((15, 40), (5, 30), (0, 5), (1.0, 2.0)),
    "room-medium": ((40, 70), (35, 70), (5, 20), (1.0, 2.0)),
    "room-large": ((70, 100), (75, 100), (15, 40), (1.0, 2.0)),
    "far": ((40, 90), (40, 100), (5, 30), (2.5, 3.0)),
}
ROOM_SHARE = 0.5  # share of training clips that also come in a room

# Augmentations made with sox; the empty name is the clean clip.
AUGMENTATIONS = {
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


def family(voice):
    return voice.rstrip("0123456789").lower()


def split_of_voice(voice):
    held = voice in HELD_OUT_SINGLE or family(voice) in HELD_OUT_FAMILIES
    return "heldout" if held else "train"


def random_variant(rng, name, pitch=None, wide=False):
    """The text of an espeak-ng variant file with random voice parameters; its base
    pitch in the range `pitch` (Hz) when given (a female voice above 150 Hz). A `wide`
    variant moves each formant on its own and draws the voice's stress, voicing,
    consonants and echo too."""
    female = rng.random() < 0.45
    base = rng.randint(150, 240) if female else rng.randint(70, 140)
    if pitch:
        female, base = pitch[0] > 150, rng.randint(*pitch)
    lines = ["language variant", "name " + name, "gender " + ("female" if female else "male"),
             "pitch %d %d" % (base, base + rng.randint(20, 90))]
    tract = rng.uniform(1.02, 1.16) if female else rng.uniform(0.88, 1.04)
    # Each formant's shift, height and width (%).
    shift, height, width = (WIDE_FORMANT_SHIFT, (40, 180), (50, 200)) if wide else ((0.95, 1.05), (70, 130), (80, 130))
    for f in range(6):
        freq = int(100 * tract * rng.uniform(*shift))
        lines.append("formant %d %d %d %d" % (f, freq, rng.randint(*height), rng.randint(*width)))
    kind = rng.random()
    if kind < 0.12:  # whisper
        lines += ["voicing %d" % rng.randint(10, 35),
                  "breath %s" % " ".join(str(rng.randint(40, 80)) for _ in range(6)),
                  "breathw 150 150 200 200 400 400"]
    elif kind < 0.24:  # creak
        lines += ["flutter %d" % rng.randint(30, 60), "roughness %d" % rng.randint(3, 7)]
    else:
        lines.append("flutter %d" % rng.randint(0, 30))
    if rng.random() < 0.4:
        lines.append("klatt %d" % rng.randint(1, 4))
    if rng.random() < 0.3:
        lines.append("tone %d 350 %d 3000 %d 6000" % (rng.randint(400, 700), rng.randint(200, 500),
                                                     rng.randint(100, 300)))
    if wide:
        lines += wide_manner(rng, whisper=kind < 0.12)
    return "\n".join(lines) + "\n"


def wide_manner(rng, whisper):
    """Variant lines for a wide variant's manner of speaking, each drawn half the time."""
    drawn = [
        lambda: "stressAmp %s" % " ".join(str(rng.randint(8, 32)) for _ in range(8)),
        lambda: "stressLength %s" % " ".join(str(rng.randint(110, 320)) for _ in range(8)),
        lambda: "consonants %d %d" % (rng.randint(40, 160), rng.randint(40, 160)),
        lambda: "echo %d %d" % (rng.randint(20, 220), rng.randint(5, 35)),
        lambda: "intonation %d" % rng.randint(1, 4),
    ]
    if not whisper:
        drawn += [lambda: "voicing %d" % rng.randint(45, 160),
                  lambda: "breath %s" % " ".join(str(rng.randint(0, 30)) for _ in range(6))]
    return [make() for make in drawn if rng.random() < 0.5]


def linked_data(top, system, stock_variants):
    """An espeak-ng data folder under `top` that links the system's; its variants
    folder links the system's variants too when `stock_variants`."""
    data = os.path.join(top, "espeak-ng-data")
    os.makedirs(os.path.join(data, "voices", "!v"), exist_ok=True)
    for entry in os.listdir(system):
        if entry != "voices" and not os.path.lexists(os.path.join(data, entry)):
            os.symlink(os.path.join(system, entry), os.path.join(data, entry))
    for entry in os.listdir(os.path.join(system, "voices")):
        link = os.path.join(data, "voices", entry)
        if entry != "!v" and not os.path.lexists(link):
            os.symlink(os.path.join(system, "voices", entry), link)
    for entry in os.listdir(os.path.join(system, "voices", "!v")) if stock_variants else []:
        link = os.path.join(data, "voices", "!v", entry)
        if not os.path.lexists(link):
            os.symlink(os.path.join(system, "voices", "!v", entry), link)
    return data


def system_voice_data():
    """The folder of espeak-ng's own data."""
    out = subprocess.run(["espeak-ng", "--version"], capture_output=True, text=True).stdout
    return out.split("Data at:")[1].strip() if "Data at:" in out else "/usr/lib/x86_64-linux-gnu/espeak-ng-data"


def make_voice_data(root, rng):
    """Private espeak-ng data folders: the system's, with random variants added.
    Their names, the names of the unheard family, the wide variants' names, the
    outside family's, and the folder to pass to espeak-ng; then the later wide
    variants' names and their folder (espeak-ng lists at most 350 languages and
    variants of one folder)."""
    system = system_voice_data()
    top, later_top = os.path.join(root, "espeak"), os.path.join(root, "espeak-later")
    data, later_data = linked_data(top, system, True), linked_data(later_top, system, False)

    def write(folder, name, text):
        with open(os.path.join(folder, "voices", "!v", name), "w") as f:
            f.write(text)

    names = ["rnd%02d" % i for i in range(RANDOM_VOICES)]
    for name in names:
        write(data, name, random_variant(rng, name))
    # The unheard family: pitches at the ends of the range, drawn apart from the others.
    unheard = random.Random(SEED + 2)
    unheard_names = ["%s%d" % (UNHEARD_FAMILY, i + 1) for i in range(UNHEARD_VOICES)]
    for i, name in enumerate(unheard_names):
        write(data, name, random_variant(unheard, name, (55, 95) if i % 2 else (220, 290)))
    wide = random.Random(SEED + 4)
    wide_names = ["wide%02d" % i for i in range(WIDE_VOICES)]
    outside_names = ["%s%d" % (OUTSIDE_FAMILY, i + 1) for i in range(OUTSIDE_VOICES)]
    for name in wide_names + outside_names:
        write(data, name, random_variant(wide, name, wide=True))
    later_names = ["wide%02d" % i for i in range(WIDE_VOICES, WIDE_VOICES + LATER_WIDE_VOICES)]
    for name in later_names:
        write(later_data, name, random_variant(wide, name, wide=True))
    return (names, unheard_names, wide_names, outside_names, top), (later_names, later_top)


def slug(text):
    ascii_map = str.maketrans("áéíóöőúüű ", "aeiooouuu_")
    return text.translate(ascii_map)


def sox_to_clip(source_args, path, effects):
    tmp = path + ".tmp.wav"
    # -R: the same dither on every run, so a clip made again is the same clip.
    cmd = ["sox", "-V1", "-R"] + source_args + ["-r", str(SAMPLE_RATE), "-b", "16", "-c", "1",
                                          "-e", "signed-integer", tmp] + effects
    return cmd, tmp


def speak(voice, rate, pitch, pitch_range, text, path, warp=1.0, data=None):
    ssml = ('<speak><prosody rate="%d%%" pitch="%+d%%" range="%d%%">%s</prosody></speak>'
            % (rate, pitch, pitch_range, text))
    where = ["--path=" + data] if data else []
    espeak = subprocess.Popen(["espeak-ng"] + where + ["-v", "hu+" + voice, "-m", "--stdout", ssml],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    warping = ["speed", "%.3f" % warp] if warp != 1.0 else []
    cmd, tmp = sox_to_clip(["-t", "wav", "-"], path, warping + ["rate", str(SAMPLE_RATE)])
    subprocess.run(cmd, stdin=espeak.stdout, check=True)
    espeak.wait()
    os.replace(tmp, path)


def speak_plain(voice, wpm, pitch, text, path, data=None):
    """A clip spoken at espeak-ng's own rate (-s) and pitch (-p) settings."""
    where = ["--path=" + data] if data else []
    espeak = subprocess.Popen(["espeak-ng"] + where + ["-v", voice, "-s", str(wpm), "-p", str(pitch), "--stdout", text],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    cmd, tmp = sox_to_clip(["-t", "wav", "-"], path, ["rate", str(SAMPLE_RATE)])
    subprocess.run(cmd, stdin=espeak.stdout, check=True)
    espeak.wait()
    os.replace(tmp, path)


def room_effects(name, key):
    """sox effects of a room augmentation, drawn from the clip's own name."""
    rng = random.Random(hashlib.sha1(key.split("/clips/")[-1].encode()).hexdigest())
    reverberance, scale, delay, distance = (rng.uniform(*r) for r in ROOMS[name])
    # The direct sound falls 6 dB per doubling of distance; the reverberation does not.
    wet = -8.0 + 20 * math.log10(distance) + rng.uniform(-2, 2)
    return ["gain", "-8", "pad", "0", "%.2f" % (0.15 + 0.6 * scale / 100), "reverb", "%.0f" % reverberance, "%.0f" % rng.uniform(20, 80), "%.0f" % scale,
            "100", "%.0f" % delay, "%.1f" % wet, "lowpass", "%.0f" % (9000 - 1500 * distance)]


def augment(source, path, name):
    effects = room_effects(name, path) if name in ROOMS else AUGMENTATIONS[name]
    cmd, tmp = sox_to_clip([source], path, effects)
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


def add_spoken(corpus, rng, voices, words, kind, takes, augment_share, data):
    for voice in voices:
        split = split_of_voice(voice)
        for cls, text in words:
            for take in range(takes):
                rate = rng.randint(70, 150)
                pitch = rng.randint(-40, 40)
                pitch_range = rng.randint(20, 200)
                warp = rng.uniform(*WARP_RANGE)
                mark = INTONATIONS[take % 3] if take < 3 else rng.choice(INTONATIONS)
                name = "%s/%s/%s_%d" % (kind, voice, slug(text), take)
                rel = name + ".wav"
                desc = "r%d p%+d g%d w%.3f %s" % (rate, pitch, pitch_range, warp, mark)
                corpus.clip(rel, cls, split, kind, text, voice + " " + desc, "",
                            lambda p, v=voice, r=rate, pi=pitch, g=pitch_range, t=text + mark, w=warp:
                            speak(v, r, pi, g, t, p, w, data))
                augs = []
                if rng.random() < augment_share:
                    augs.append(rng.choice(sorted(AUGMENTATIONS)))
                if split == "train" and rng.random() < ROOM_SHARE * augment_share / 0.6:
                    augs.append(rng.choice(sorted(ROOMS)))
                # Held-out commands come in every room and microphone condition.
                if kind == "command" and split == "heldout":
                    augs += HELD_OUT_CONDITIONS
                clean = os.path.join(corpus.root, "clips", rel)
                for aug in augs:
                    corpus.clip("%s@%s.wav" % (name, aug), cls, split, kind, text,
                                voice + " " + desc, aug,
                                lambda p, c=clean, a=aug: augment(c, p, a))


def add_family(corpus, rng, voices, takes, data):
    """Every command and every word of the fixed list in each of `voices`."""
    add_spoken(corpus, rng, voices, COMMANDS, "command", takes, 0.6, data)
    add_spoken(corpus, rng, voices, [(OTHER_CLASS, w) for w in dict.fromkeys(OTHER_WORDS)], "other", 1, 0.3, data)


def add_wide(corpus, rng, voice, cls, text, kind, name, data):
    """One clip at a wide-range rate, pitch and ending; training clips may come in a room too."""
    split = split_of_voice(voice)
    wpm, pitch, mark = rng.randint(*WIDE_RATE), rng.randint(*WIDE_PITCH), rng.choice(WIDE_ENDINGS)
    rel = "%s/%s/%s.wav" % (kind, voice, name)
    desc = "s%d p%d %s" % (wpm, pitch, mark)
    corpus.clip(rel, cls, split, kind, text, voice + " " + desc, "",
                lambda p, v="hu+" + voice, t=text + mark: speak_plain(v, wpm, pitch, t, p, data))
    if split == "train" and rng.random() < ROOM_SHARE:
        room = rng.choice(sorted(ROOMS))
        clean = os.path.join(corpus.root, "clips", rel)
        corpus.clip("%s/%s/%s@%s.wav" % (kind, voice, name, room), cls, split, kind, text, voice + " " + desc, room,
                    lambda p, c=clean, a=room: augment(c, p, a))


def add_wide_commands(corpus, rng, voices, data):
    for voice in voices:
        for cls, text in COMMANDS:
            for take in range(WIDE_TAKES):
                add_wide(corpus, rng, voice, cls, text, "command", "%s_w%d" % (slug(text), take), data)


def add_language(corpus, rng, voices, data, cache):
    """Dictionary words and phrases in random voices; each command's near words in several."""
    commands = [t for _, t in COMMANDS]
    words = language_material.dictionary_words(DICTIONARY, set(commands) | set(OTHER_WORDS))
    near = language_material.near_words(commands, words, NEAR_WORDS, NEAR_SPELLING,
                                        os.path.join(cache, "phonemes.tsv"))
    for c in commands:
        print("near words of %s: %s" % (c, " ".join(near[c])), flush=True)
    for w in sorted({w for ws in near.values() for w in ws}):
        for voice in rng.sample(voices, NEAR_VOICES):
            add_wide(corpus, rng, voice, OTHER_CLASS, w, "other", slug(w) + "_n", data)
    for w in rng.sample(words, DICTIONARY_WORDS):
        add_wide(corpus, rng, rng.choice(voices), OTHER_CLASS, w, "other", slug(w) + "_d", data)
    for i in range(DICTIONARY_PHRASES):
        phrase = " ".join(rng.sample(words, rng.randint(2, 3)))
        add_wide(corpus, rng, rng.choice(voices), OTHER_CLASS, phrase, "other", "phrase%03d" % i, data)


def add_foreign_voices(corpus, rng):
    """Pseudo-word phrases read by every other espeak-ng language; every fourth language held out."""
    for i, lang in enumerate(language_material.foreign_languages()):
        split = "heldout" if i % FOREIGN_HELD_OUT_EVERY == 0 else "train"
        for k in range(FOREIGN_PHRASES):
            text = language_material.pseudo_phrase(rng, SYLLABLES)
            wpm, pitch = rng.randint(*WIDE_RATE), rng.randint(*WIDE_PITCH)
            corpus.clip("foreign/espeak-%s/%02d.wav" % (lang, k), OTHER_CLASS, split, "foreign", text,
                        "espeak-%s s%d p%d" % (lang, wpm, pitch), "",
                        lambda p, v=lang, t=text, s=wpm, pi=pitch: speak_plain(v, s, pi, t, p))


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
    held = [v for v in voices if split_of_voice(v) == "heldout"]
    print("%d voice variants, held out: %s" % (len(voices), " ".join(held)), flush=True)
    (made, unheard, wide_voices, outside, data), (later_wide, later_data) = make_voice_data(
        args.cache, random.Random(SEED + 1))
    voices += made
    corpus = Corpus(args.cache, args.jobs)
    add_family(corpus, rng, voices, args.takes, data)
    add_prompts(corpus)
    add_music(corpus)
    # Material added later draws from its own generator, so that the clips above keep their draws.
    more = random.Random(SEED + 3)
    add_family(corpus, more, unheard, args.takes, data)
    add_wide_commands(corpus, more, voices + unheard, data)
    add_language(corpus, more, voices + unheard, data, args.cache)
    add_foreign_voices(corpus, more)
    wide = random.Random(SEED + 5)
    spoken = wide_voices + outside
    add_family(corpus, wide, spoken, args.takes, data)
    add_wide_commands(corpus, wide, spoken, data)
    add_language(corpus, wide, spoken, data, args.cache)
    later = random.Random(SEED + 6)
    add_family(corpus, later, later_wide, args.takes, later_data)
    add_wide_commands(corpus, later, later_wide, later_data)
    print("%d clips, %d to make" % (len(corpus.rows), len(corpus.tasks)), flush=True)
    corpus.run()
    digest = hashlib.sha1(open(os.path.join(args.cache, "manifest.tsv"), "rb").read()).hexdigest()
    print("manifest %s" % digest[:12])
    return 0


if __name__ == "__main__":
    sys.exit(main())
