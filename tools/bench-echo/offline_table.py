#!/usr/bin/python3
"""The echo canceller offline, on mixtures: command words said by held-out espeak-ng voices
0.05 to 0.5 s into a prompt whose echo (DELAY late, at each GAIN, with two weaker
reflections) is in the microphone, the canceller kept from one trial to the next, each
word's prompt also played once alone before it. Prints "N of M understood" per echo level
and the utterances that the prompts alone gave.

usage: offline_table.py BUILD_DIR [DELAY_MS]"""

import os
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "voice"))
import played_prompts  # noqa: E402
import spoken_stream  # noqa: E402

RATE = 20000
CLIPS = ("hiba.wav", "biztos.wav", "tol.wav")
WORDS = ("nem", "igen", "jobbra", "balra")
OFFSETS = (0.05, 0.15, 0.3, 0.5)
GAINS = (0.5, 1.0)
REFLECTIONS = ((0.011, 0.3), (0.023, 0.15))  # seconds after the echo, gain relative to it
GAP_SECONDS = 1.6


def echo_of(clip, delay, gain):
    out = np.zeros(len(clip) + int(0.2 * RATE))
    for lag, g in ((0.0, 1.0),) + REFLECTIONS:
        at = int((delay + lag) * RATE)
        out[at:at + len(clip)] += clip * g * gain
    return out


def main():
    build = os.path.abspath(sys.argv[1])
    delay = (float(sys.argv[2]) if len(sys.argv) > 2 else 40.0) / 1000.0
    offline = os.path.join(build, "tools", "bench-echo", "echo-offline")
    recognize = os.path.join(build, "tools", "recognize", "pirolda-recognize")
    clips = {name: played_prompts.decode_clip(os.path.join(played_prompts.WAVE_DIR, name))
             for name in CLIPS}
    with tempfile.TemporaryDirectory() as work:
        words = [(voice, word, spoken_stream.spoken_word(voice, word, work))
                 for voice in spoken_stream.VOICES for word in WORDS]
        for gain in GAINS:
            mic, ref, trials, alone = [], [], [], []
            at = 0
            k = 0
            for clip_name in CLIPS:
                for voice, word, samples in words:
                    offset = OFFSETS[k % len(OFFSETS)]
                    k += 1
                    clip = clips[clip_name]
                    for with_word in (False, True):
                        length = int(GAP_SECONDS * RATE) + max(len(clip), int(offset * RATE) + len(samples))
                        m = np.zeros(length)
                        r = np.zeros(length)
                        r[:len(clip)] = clip
                        e = echo_of(clip, delay, gain)
                        m[:len(e)] += e[:length]
                        if with_word:
                            s = int(offset * RATE)
                            m[s:s + len(samples)] += samples
                            trials.append((at / RATE, (at + length) / RATE, word, voice, clip_name, offset))
                        else:
                            alone.append((at / RATE, (at + length) / RATE, clip_name))
                        mic.append(m)
                        ref.append(r)
                        at += length
            mic = np.clip(np.round(np.concatenate(mic)), -32768, 32767).astype("<i2")
            ref = np.clip(np.round(np.concatenate(ref)), -32768, 32767).astype("<i2")
            results = {}
            for label, path_in in (("raw", None), ("cleaned", "x")):
                mic.tofile(os.path.join(work, "mic.raw"))
                ref.tofile(os.path.join(work, "ref.raw"))
                source = os.path.join(work, "mic.raw")
                if path_in:
                    subprocess.run([offline, source, os.path.join(work, "ref.raw"),
                                    os.path.join(work, "out.raw")], check=True)
                    source = os.path.join(work, "out.raw")
                wave = os.path.join(work, label + ".wav")
                spoken_stream.write_wave(wave, np.fromfile(source, "<i2"))
                out = subprocess.run([recognize, wave], capture_output=True, text=True, check=True).stdout
                heard = []
                for line in out.splitlines():
                    f = line.split("\t")
                    heard.append((float(f[1]), int(f[3])))
                right = 0
                misses = []
                for start, end, word, voice, clip_name, offset in trials:
                    got = [c for t, c in heard if start <= t < end]
                    if got == [spoken_stream.CLASS_OF_WORD[word]]:
                        right += 1
                    else:
                        misses.append("%s/%s/%s@%.2f:%s" % (word, voice, clip_name, offset, got))
                false = sum(1 for start, end, _ in alone for t, _ in heard if start <= t < end)
                results[label] = (right, misses, false)
            for label in ("raw", "cleaned"):
                right, misses, false = results[label]
                print("echo %d%% %s: %d of %d understood; %d utterances from %d prompts alone"
                      % (gain * 100, label, right, len(trials), false, len(alone)))
            print("  missed:", " ".join(results["cleaned"][1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
