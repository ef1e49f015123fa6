#!/usr/bin/python3
"""Command words in exact digital silence, as a synthesiser writes them (zeros before,
after and inside the word, no dither), said by the held-out voices: each word is
recognised at every start across one engine chunk, where the zeros before it are at
times a frame with no energy at all and at times the chunk's mean taken away.

  exact_zeros_test.py PIROLDA_RECOGNIZE"""

import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import spoken_stream as ss  # noqa: E402

RATES = [130, 190]             # espeak-ng -s, words per minute
PEAK = 0.7 * 32767             # about -3 dBFS
CHUNK, FRAME = 2560, 256       # the engine's samples per chunk and per frame
MIN_RIGHT_AT_EVERY_START = 0.9


def exact_word(voice, text, rate, workdir):
    """The word as espeak-ng says it, brought to 20 000 Hz without dither and cut to its
    first and last sound."""
    path = os.path.join(workdir, "word.wav")
    speech = subprocess.run(["espeak-ng", "-v", "hu+" + voice, "-s", str(rate), "--stdout", text],
                            capture_output=True, check=True).stdout
    subprocess.run(["sox", "-V1", "-D", "-t", "wav", "-", "-r", str(ss.SAMPLE_RATE), "-b", "16", path],
                   input=speech, check=True)
    x = ss.read_wave(path)
    sound = np.flatnonzero(x)
    x = x[sound[0]:sound[-1] + 1]
    return np.round(x * (PEAK / np.abs(x).max()))


def main():
    recognize = sys.argv[1]
    with tempfile.TemporaryDirectory() as workdir:
        files = {}  # start: [(path, class)]
        for voice in ss.VOICES:
            for text, cls in ss.CLASS_OF_WORD.items():
                for rate in RATES:
                    word = exact_word(voice, text, rate, workdir)
                    for start in range(CHUNK, 2 * CHUNK, FRAME):
                        path = os.path.join(workdir, "%s-%s-%d-%d.wav" % (voice, cls, rate, start))
                        samples = np.concatenate([np.zeros(start), word, np.zeros(ss.SAMPLE_RATE)])
                        ss.write_wave(path, samples)
                        files.setdefault(start, []).append((path, cls))
        heard = ss.heard_classes_of_files(recognize, [p for f in files.values() for p, _ in f])
        worst = 1.0
        for start, words in sorted(files.items()):
            right = sum(heard[p] == [cls] for p, cls in words)
            print("first sound at sample %d: %d of %d words right" % (start, right, len(words)))
            worst = min(worst, right / len(words))
    if worst < MIN_RIGHT_AT_EVERY_START:
        print("FAILED: at some start only %.1f%% of the words are right" % (100 * worst))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
