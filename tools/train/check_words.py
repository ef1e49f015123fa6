#!/usr/bin/python3
"""Isolated words, as a synthesiser writes them (exact zeros around and inside, no
dither), said by the corpus's held-out voices and by a family of wide variants that no
corpus speaks with, recognised by pirolda-recognize in several conditions: a check of the
built-in models made apart from the corpus and its streams.

  check_words.py PIROLDA_RECOGNIZE FOLDER [--seed N] [--jobs N] [--takes N]

Commands at rates 110 to 210 words a minute, pitch 20 to 80, ending in ".", "!", "?" or
nothing, peaks -12 to -2 dBFS, 0.3 to 1.5 s of zeros before; dictionary words and
foreign sentences by the same voices. Prints, per condition, the commands right (all
voices, and the new family alone), the other words and the foreign sentences taken
for a command. Clips and files are kept in FOLDER between runs, so that other models are
measured on the same files; the same seed gives the same set."""

import argparse
import collections
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "corpus"))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "voice"))
import language_material  # noqa: E402
import make_corpus  # noqa: E402
import spoken_stream as ss  # noqa: E402

RATE = ss.SAMPLE_RATE
FULL_SCALE = 32768.0
NEW_FAMILY = "check"        # wide variants drawn apart from every corpus voice
NEW_FAMILY_VOICES = 6
DICTIONARY_WORDS = 600
LEAD_SECONDS, TAIL_SECONDS = (0.3, 1.5), 0.8
PEAK_DB = (-12.0, -2.0)
ENDINGS = ["", ".", "!", "?"]
BABBLE_TALKERS = 4
MUSIC = "/usr/share/games/asc/music/time_to_strike.mp3"  # the corpus's held-out track
# Short sentences in other languages, each read by its own espeak-ng voice.
FOREIGN = {
    "en": ["the weather is fine today", "please open the window", "where is the station"],
    "de": ["das Wetter ist heute schön", "bitte mach das Fenster auf", "wo ist der Bahnhof"],
    "fr": ["il fait beau aujourd'hui", "ouvre la fenêtre s'il te plaît", "où est la gare"],
    "es": ["hoy hace buen tiempo", "abre la ventana por favor", "dónde está la estación"],
    "it": ["oggi fa bel tempo", "apri la finestra per favore", "dov'è la stazione"],
    "pl": ["dzisiaj jest ładna pogoda", "otwórz okno proszę", "gdzie jest dworzec"],
    "cs": ["dnes je hezké počasí", "otevři prosím okno", "kde je nádraží"],
    "fi": ["tänään on kaunis ilma", "avaa ikkuna kiitos", "missä on asema"],
    "nl": ["het weer is mooi vandaag", "doe het raam open alsjeblieft", "waar is het station"],
    "pt": ["hoje está um dia bonito", "abre a janela por favor", "onde fica a estação"],
}
# One clip: kind is command, word or foreign; cls the word class it should be heard as;
# data the espeak-ng data folder of its voice, or None for espeak-ng's own.
Item = collections.namedtuple("Item", "name kind cls voice text rate pitch data")
CONDITIONS = ["exact zeros", "floor -70 dBFS", "pink 10 dB", "white 10 dB", "babble 10 dB",
              "music 10 dB", "babble 5 dB", "loud -1 dBFS", "clipped +9 dB", "room"]


def voices(folder, seed):
    """(voice, espeak-ng data folder or None): the held-out stock variants and the new family."""
    data = make_corpus.linked_data(os.path.join(folder, "espeak"), make_corpus.system_voice_data(), False)
    rng = random.Random("%s-%d" % (NEW_FAMILY, seed))
    family = ["%s%d" % (NEW_FAMILY, i + 1) for i in range(NEW_FAMILY_VOICES)]
    for name in family:
        with open(os.path.join(data, "voices", "!v", name), "w") as f:
            f.write(make_corpus.random_variant(rng, name, wide=True))
    held = [v for v in make_corpus.variants() if make_corpus.split_of_voice(v) == "heldout"]
    return [(v, None) for v in held] + [(v, data) for v in family]


def spoken(path, it):
    """Item it as espeak-ng writes it, at 20 000 Hz without dither, cut to its sound."""
    if not os.path.exists(path):
        where = ["--path=" + it.data] if it.data else []
        speech = subprocess.run(["espeak-ng"] + where + ["-v", it.voice, "-s", str(it.rate), "-p", str(it.pitch),
                                                         "--stdout", it.text],
                                capture_output=True, check=True).stdout
        subprocess.run(["sox", "-V1", "-D", "-t", "wav", "-", "-r", str(RATE), "-b", "16", path + ".tmp.wav"],
                       input=speech, check=True)
        os.replace(path + ".tmp.wav", path)
    x = ss.read_wave(path)
    sound = np.flatnonzero(x)
    return x[sound[0]:sound[-1] + 1] if len(sound) else x


def items(folder, seed, takes):
    """The clips of the check, as Items."""
    rng = random.Random(seed)
    speakers = voices(folder, seed)
    out = []
    for voice, data in speakers:
        for text, cls in ss.CLASS_OF_WORD.items():
            for take in range(takes):
                out.append(Item("%s-%s-%d" % (voice, make_corpus.slug(text), take), "command", cls, "hu+" + voice,
                            text + rng.choice(ENDINGS), rng.randint(110, 210), rng.randint(20, 80), data))
    commands = set(ss.CLASS_OF_WORD)
    words = language_material.dictionary_words("/usr/share/hunspell/hu_HU.dic", commands)
    for i, word in enumerate(rng.sample(words, DICTIONARY_WORDS)):
        voice, data = rng.choice(speakers)
        out.append(Item("word%03d-%s" % (i, voice), "word", 0, "hu+" + voice, word + rng.choice(ENDINGS),
                    rng.randint(110, 210), rng.randint(20, 80), data))
    for lang, sentences in FOREIGN.items():
        for i, text in enumerate(sentences):
            for voice, data in rng.sample(speakers, 2):
                out.append(Item("foreign-%s%d-%s" % (lang, i, voice), "foreign", 0, "%s+%s" % (lang, voice), text,
                            rng.randint(110, 210), rng.randint(20, 80), data))
    return out


def pink(rng, n):
    spectrum = np.fft.rfft(rng.standard_normal(n))
    f = np.arange(len(spectrum))
    spectrum[1:] /= np.sqrt(f[1:])
    spectrum[0] = 0
    return np.fft.irfft(spectrum, n)


def rms(x):
    return np.sqrt(np.mean(x ** 2)) if len(x) else 0.0


def segment(rng, track, n):
    start = rng.randint(0, len(track) - n)
    return track[start:start + n]


def room(word, path, rng):
    """The word in a room (sox reverb), with its tail."""
    ss.write_wave(path, np.round(word).astype(np.int16))
    wet = path + ".room.wav"
    subprocess.run(["sox", "-V1", "-D", path, wet, "pad", "0", "0.8", "reverb", str(rng.randint(50, 90)),
                    str(rng.randint(20, 80)), str(rng.randint(40, 100)), "100", str(rng.randint(5, 30)),
                    "-3"], check=True)
    x = ss.read_wave(wet)
    os.remove(wet)
    os.remove(path)
    return x * (np.abs(word).max() / max(np.abs(x).max(), 1.0))


def render(word, condition, rng, tracks, scratch):
    """The file's samples: zeros, the word (peak at 1.0 of full scale in `word`), zeros,
    in the condition."""
    peak = FULL_SCALE * 10 ** (rng.uniform(*PEAK_DB) / 20)
    word = word / max(np.abs(word).max(), 1.0) * peak
    if condition == "loud -1 dBFS":
        word = word / peak * FULL_SCALE * 10 ** (-1 / 20)
    elif condition == "clipped +9 dB":
        word = word / peak * FULL_SCALE * 10 ** (9 / 20)
    elif condition == "room":
        word = room(word, scratch, rng)
    lead = int(rng.uniform(*LEAD_SECONDS) * RATE)
    x = np.concatenate([np.zeros(lead), word, np.zeros(int(TAIL_SECONDS * RATE))])
    level = rms(word[np.abs(word) > 0.01 * np.abs(word).max()])
    if condition.endswith(" dB") and not condition.startswith("clipped"):
        snr = float(condition.split()[1])
        kind = condition.split()[0]
        noise_rng = np.random.default_rng(rng.randint(0, 2 ** 31))
        noise = {"pink": lambda: pink(noise_rng, len(x)), "white": lambda: noise_rng.standard_normal(len(x)),
                 "babble": lambda: segment(rng, tracks["babble"], len(x)),
                 "music": lambda: segment(rng, tracks["music"], len(x))}[kind]()
        x = x + noise * (level * 10 ** (-snr / 20) / max(rms(noise), 1e-9))
    elif condition == "floor -70 dBFS":
        x = x + np.random.default_rng(rng.randint(0, 2 ** 31)).standard_normal(len(x)) * FULL_SCALE * 10 ** (-70 / 20)
    return np.clip(np.round(x), -32768, 32767).astype(np.int16)


def babble_track(clips, rng):
    """BABBLE_TALKERS talkers at once, each saying the clips one after another."""
    talkers = []
    clips = list(clips)
    for t in range(BABBLE_TALKERS):
        rng.shuffle(clips)
        parts = []
        for x in clips:
            parts += [x / max(rms(x), 1.0), np.zeros(rng.randint(0, RATE // 5))]
        talkers.append(np.concatenate(parts))
    n = min(len(t) for t in talkers)
    return sum(t[:n] for t in talkers)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("recognize")
    ap.add_argument("folder")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--takes", type=int, default=2, help="renditions of each command per voice")
    args = ap.parse_args()
    clips = os.path.join(args.folder, "clips")
    os.makedirs(clips, exist_ok=True)
    todo = items(args.folder, args.seed, args.takes)
    with ThreadPoolExecutor(args.jobs) as pool:
        words = list(pool.map(lambda it: spoken(os.path.join(clips, it.name + ".wav"), it), todo))
    rng = random.Random(args.seed + 1)
    tracks = {"babble": babble_track([w for it, w in zip(todo, words) if it.kind == "word"], rng)}
    music = os.path.join(args.folder, "music.wav")
    if not os.path.exists(music):
        subprocess.run(["sox", "-V1", "-D", MUSIC, "-r", str(RATE), "-c", "1", "-b", "16", music], check=True)
    tracks["music"] = ss.read_wave(music)
    def write(c, condition):
        where = os.path.join(args.folder, "files", make_corpus.slug(condition).replace("+", "").replace("-", "m"))
        os.makedirs(where, exist_ok=True)
        written = []
        for i, (it, word) in enumerate(zip(todo, words)):
            file_rng = random.Random("%d-%d-%d" % (args.seed, c, i))
            path = os.path.join(where, it.name + ".wav")
            if not os.path.exists(path):
                ss.write_wave(path, render(word, condition, file_rng, tracks, path + ".dry.wav"))
            written.append((condition, it, path))
        return written

    with ThreadPoolExecutor(args.jobs) as pool:
        files = [f for part in pool.map(write, range(len(CONDITIONS)), CONDITIONS) for f in part]
    chunks = [[p for _, _, p in files[j::args.jobs]] for j in range(args.jobs)]
    heard = {}
    with ThreadPoolExecutor(args.jobs) as pool:
        for part in pool.map(lambda paths: ss.heard_classes_of_files(args.recognize, paths), chunks):
            heard.update(part)
    report(files, heard)
    return 0


def report(files, heard):
    print("| condition | commands right | new family | other words taken | foreign taken |")
    print("|---|---|---|---|---|")
    for condition in CONDITIONS:
        mine = [(it, heard[p]) for c, it, p in files if c == condition]
        commands = [h == [it.cls] for it, h in mine if it.kind == "command"]
        family = [h == [it.cls] for it, h in mine if it.kind == "command" and it.voice.startswith("hu+" + NEW_FAMILY)]
        taken = {k: [any(c not in ss.NOT_UNDERSTOOD for c in h) for it, h in mine if it.kind == k]
                 for k in ("word", "foreign")}
        print("| %s | %.1f%% | %.1f%% | %.1f%% | %.1f%% |" % (condition, 100 * np.mean(commands), 100 * np.mean(family),
                                                        100 * np.mean(taken["word"]), 100 * np.mean(taken["foreign"])))


if __name__ == "__main__":
    sys.exit(main())
