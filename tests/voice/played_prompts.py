#!/usr/bin/python3
"""Finds the program's prompt clips in a raw recording of what it played (SDL's disk
output: signed 16-bit stereo at 20 000 Hz) by normalised cross-correlation with the
start of each decoded clip."""

import glob
import os
import subprocess

import numpy as np

RATE = 20000
CHANNELS = 2
HEAD_SECONDS = 0.3   # a clip cut short by the next one still shows its start
MATCH = 0.9          # normalised correlation of a clip that is there
WAVE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                        "wave")


def decode_clip(path):
    raw = subprocess.run(["sox", "-V1", path, "-t", "raw", "-e", "signed-integer", "-b", "16",
                          "-c", "1", "-r", str(RATE), "-"], capture_output=True,
                         check=True).stdout
    return np.frombuffer(raw, dtype="<i2").astype(np.float64)


def read_played(path):
    if not os.path.exists(path):
        return np.zeros(0)
    data = np.fromfile(path, dtype="<i2").astype(np.float64)
    data = data[: len(data) // CHANNELS * CHANNELS].reshape(-1, CHANNELS)
    return data.mean(axis=1)


def correlate(signal, template):
    """Normalised correlation of template at every offset of signal."""
    n = len(signal) + len(template)
    size = 1 << (n - 1).bit_length()
    spectrum = np.fft.rfft(signal, size) * np.conj(np.fft.rfft(template, size))
    dots = np.fft.irfft(spectrum, size)[: len(signal) - len(template) + 1]
    energy = np.concatenate([[0.0], np.cumsum(signal ** 2)])
    window = energy[len(template):] - energy[: len(energy) - len(template)]
    norm = np.sqrt(np.maximum(window, 1e-9) * np.sum(template ** 2))
    return dots / norm


def find_prompts(played_path):
    """The clip names found in the recording, in the order they start."""
    played = read_played(played_path)
    hits = []
    for path in sorted(glob.glob(os.path.join(WAVE_DIR, "*.wav"))):
        clip = decode_clip(path)
        head = clip[: int(HEAD_SECONDS * RATE)]
        if len(played) < len(head):
            continue
        score = correlate(played, head)
        offset = 0
        while True:
            above = np.nonzero(score[offset:] > MATCH)[0]
            if len(above) == 0:
                break
            start = offset + above[0]
            stop = min(start + len(head), len(score))
            peak = start + int(np.argmax(score[start:stop]))
            hits.append((peak, os.path.basename(path)))
            offset = peak + len(head)
    return [name for _, name in sorted(hits)]


if __name__ == "__main__":
    import sys
    for name in find_prompts(sys.argv[1]):
        print(name)
