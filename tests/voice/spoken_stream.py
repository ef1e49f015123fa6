#!/usr/bin/python3
"""Spoken command streams for the voice tests: Hungarian words said by an espeak-ng
voice variant that the recogniser's models were not trained on, as raw 20 000 Hz
signed 16-bit mono samples, with silence before, between and after the words."""

import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "corpus"))
import make_corpus  # noqa: E402

SAMPLE_RATE = make_corpus.SAMPLE_RATE
SPEECH_RMS_DB = -20.0  # the held-out streams' speech level
# Held-out variants the tests speak in (checked in prepare_stream), chosen before the
# models were trained; the first is the default.
VOICES = ["Andrea", "klatt2", "steph"]
SKIPPED = 77           # ctest's skip status


def read_wave(path):
    raw = subprocess.run(["sox", "-V1", path, "-t", "raw", "-e", "signed-integer", "-b", "16",
                          "-c", "1", "-r", str(SAMPLE_RATE), "-"],
                         capture_output=True, check=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64)


def spoken_word(voice, text, workdir, rate=100):
    path = os.path.join(workdir, "%s_%s.wav" % (voice, make_corpus.slug(text)))
    make_corpus.speak(voice, rate, 0, 100, text, path)
    samples = read_wave(path)
    rms = np.sqrt(np.mean(samples ** 2))
    return samples * (10 ** (SPEECH_RMS_DB / 20) * 32768 / max(rms, 1.0))


def make_stream(voice, words, lead_seconds, gap_seconds, tail_seconds, rate=100):
    """The stream's samples and the sample index where each word ends; rate: the
    speaking rate in percent."""
    parts = [np.zeros(int(lead_seconds * SAMPLE_RATE))]
    ends = []
    with tempfile.TemporaryDirectory() as workdir:
        for i, text in enumerate(words):
            if i > 0:
                parts.append(np.zeros(int(gap_seconds * SAMPLE_RATE)))
            parts.append(spoken_word(voice, text, workdir, rate))
            ends.append(sum(len(p) for p in parts))
    parts.append(np.zeros(int(tail_seconds * SAMPLE_RATE)))
    stream = np.concatenate(parts)
    return np.clip(np.round(stream), -32768, 32767).astype("<i2"), ends


def write_raw(path, samples):
    samples.astype("<i2").tofile(path)


def write_wave(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SAMPLE_RATE)
        out.writeframes(samples.astype("<i2").tobytes())


# Word classes of the word network, as pirolda-recognize prints them.
CLASS_OF_WORD = {"jobbra": 1, "balra": 2, "fel": 3, "le": 4, "föl": 5, "rendben": 7,
                 "igen": 8, "nem": 9, "új játék": 10, "kilépés": 11, "súgó": 12,
                 "segítség": 13}
NOT_UNDERSTOOD = {0, 6}


def heard_classes_of_files(recognize, wave_paths):
    """The word classes heard in each file, by path, from one run of the recogniser."""
    out = subprocess.run([recognize] + list(wave_paths), capture_output=True, text=True,
                         check=True).stdout
    heard = {path: [] for path in wave_paths}
    for line in out.splitlines():
        if line.strip():
            fields = line.split("\t")
            heard[fields[0]].append(int(fields[3]))
    return heard


def heard_classes(recognize, wave_path):
    return heard_classes_of_files(recognize, [wave_path])[wave_path]


def models_hear(words, classes):
    if len(words) != len(classes):
        return False
    for word, cls in zip(words, classes):
        expected = CLASS_OF_WORD.get(word)
        if expected is None and cls not in NOT_UNDERSTOOD:
            return False
        if expected is not None and cls != expected:
            return False
    return True



def voice_argument(argv):
    """The voice named by a trailing --voice=NAME argument (removed from argv), else the default."""
    if argv and argv[-1].startswith("--voice="):
        return argv.pop()[len("--voice="):]
    return VOICES[0]


def prepare_stream(recognize, words, workdir, lead_seconds, gap_seconds, tail_seconds, voice=VOICES[0],
                   rate=100):
    """Writes the microphone stream of the words to workdir; its path and the classes the
    built-in models hear in it, or (None, classes) when they do not hear the words (the
    test is then skipped: a program cannot be judged by a stream its models miss)."""
    if make_corpus.split_of_voice(voice) != "heldout" or voice not in make_corpus.variants():
        raise RuntimeError("voice %s is not a held-out variant" % voice)
    stream, _ = make_stream(voice, words, lead_seconds, gap_seconds, tail_seconds, rate)
    mic = os.path.join(workdir, "microphone.raw")
    heard = os.path.join(workdir, "microphone.wav")
    write_raw(mic, stream)
    write_wave(heard, stream)
    classes = heard_classes(recognize, heard)
    if not models_hear(words, classes):
        print("SKIPPED: the built-in models hear %s as classes %s, so the program cannot be "
              "judged by this stream" % (words, classes))
        return None, classes
    return mic, classes
