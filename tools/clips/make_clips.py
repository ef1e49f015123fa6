#!/usr/bin/python3
"""Makes the seven spoken prompts in resources/wave/.

Speech comes from espeak-ng's Hungarian voice, cleaned and resampled by sox; the
jingle, the error sound and the slide sound are synthesised here. Every clip is
normalised, faded in and out, fitted to its length and written as A-law WAVE at
20 000 Hz. Run from anywhere: /usr/bin/python3 tools/clips/make_clips.py
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from alaw_wave import decode_alaw, write_alaw_wave  # noqa: E402

RATE = 20000
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "wave")
SPEECH_PEAK = 10 ** (-2 / 20)   # -2 dBFS: loud and clear, well clear of clipping
EFFECT_RMS = 10 ** (-19 / 20)   # effects are steady sounds: matched to the voice by RMS
FADE_IN = 0.005                 # seconds; long enough to avoid a click
FADE_OUT = 0.025
LEAD = 0.015                    # silence before the sound starts


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)


def speech(text, speed=150, pitch=50, tempo=1.0):
    """The Hungarian voice saying text: float samples at RATE, silence trimmed."""
    with tempfile.TemporaryDirectory() as tmp:
        voice = os.path.join(tmp, "voice.wav")
        raw = os.path.join(tmp, "voice.raw")
        run(["espeak-ng", "-v", "hu", "-s", str(speed), "-p", str(pitch), "-w", voice, text])
        effects = ["highpass", "90", "lowpass", "7500",
                   "silence", "1", "0.005", "-48d", "reverse",
                   "silence", "1", "0.005", "-48d", "reverse"]
        if tempo != 1.0:
            effects += ["tempo", "-s", str(tempo)]
        run(["sox", voice, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1",
             "-r", str(RATE), raw] + effects)
        return np.fromfile(raw, dtype="<i2").astype(np.float64) / 32768.0


def seconds(t):
    return np.arange(int(round(t * RATE))) / RATE


def tone(freq, duration, harmonics=(1.0,), decay=0.0, glide_to=None):
    """A note with the given harmonic weights, exponential decay and optional glide."""
    t = seconds(duration)
    end = glide_to if glide_to is not None else freq
    phase = 2 * np.pi * np.cumsum(np.linspace(freq, end, len(t))) / RATE
    wave = sum(w * np.sin((k + 1) * phase) for k, w in enumerate(harmonics))
    return wave * np.exp(-decay * t)


def faded(sound, fade_in=FADE_IN, fade_out=FADE_OUT):
    sound = sound.copy()
    n_in = min(len(sound), int(fade_in * RATE))
    n_out = min(len(sound), int(fade_out * RATE))
    sound[:n_in] *= np.linspace(0.0, 1.0, n_in)
    sound[len(sound) - n_out:] *= np.linspace(1.0, 0.0, n_out)
    return sound


def normalised(sound, peak):
    return sound * (peak / np.max(np.abs(sound)))


def leveled(sound):
    """An effect scaled to EFFECT_RMS over its audible part, its peak kept below SPEECH_PEAK."""
    audible = sound[np.abs(sound) > 0.01 * np.max(np.abs(sound))]
    gain = EFFECT_RMS / np.sqrt(np.mean(audible ** 2))
    return sound * min(gain, SPEECH_PEAK / np.max(np.abs(sound)))


def place(parts, duration):
    """Mixes (start second, samples) parts into a buffer of the given length."""
    out = np.zeros(int(round(duration * RATE)))
    for start, sound in parts:
        begin = int(round(start * RATE))
        piece = sound[:len(out) - begin]
        out[begin:begin + len(piece)] += piece
    return out


def spoken(text, duration, **voice):
    """Speech normalised, faded and fitted into duration, squeezed if it is too long."""
    room = duration - LEAD - 0.01
    sound = speech(text, **voice)
    if len(sound) > room * RATE:
        sound = speech(text, tempo=len(sound) / (room * RATE) * 1.02, **voice)
    return place([(LEAD, faded(normalised(sound, SPEECH_PEAK)))], duration)


def jingle_then_ready(duration):
    """A rising bright arpeggio that rings out, then "Kész!"."""
    bell = (1.0, 0.35, 0.12, 0.05)
    notes = [(0.00, 523.25, 0.45), (0.13, 659.25, 0.45), (0.26, 783.99, 0.45),
             (0.39, 1046.50, 1.3), (0.39, 1318.51, 1.3)]   # the last two ring out together
    parts = [(LEAD + start, faded(tone(f, length, bell, decay=7.0 if length < 1 else 3.2), fade_out=0.2))
             for start, f, length in notes]
    jingle = leveled(place(parts, 1.75))
    voice = faded(normalised(speech("Kész!", speed=140, pitch=60), SPEECH_PEAK))
    return place([(0.0, jingle), (1.8, voice)], duration)


def error_sound(duration):
    """Two short falling buzzes."""
    buzz = (1.0, 0.5, 0.3, 0.15, 0.08)
    first = faded(tone(392.0, 0.14, buzz), 0.004, 0.02)
    second = faded(tone(294.0, 0.19, buzz, decay=4.0), 0.004, 0.05)
    return leveled(place([(LEAD, first), (LEAD + 0.16, second)], duration))


def slide_sound(duration):
    """A soft rising swish: a gliding tone under band-limited noise."""
    length = int(round((duration - LEAD - 0.01) * RATE))
    rng = np.random.default_rng(7)
    noise = np.convolve(rng.standard_normal(length), np.hanning(9), mode="same")
    noise -= np.convolve(noise, np.ones(40) / 40, mode="same")   # take the rumble out
    glide = tone(260.0, length / RATE, (1.0, 0.25), glide_to=620.0)
    envelope = np.sin(np.linspace(0.0, np.pi, length)) ** 1.5
    swish = (0.6 * glide + 0.25 * noise / np.max(np.abs(noise))) * envelope
    return leveled(place([(LEAD, faded(swish))], duration))


# name, channels, length in seconds, maker, text for the LIST chunk (None: no LIST chunk)
CLIPS = [
    ("biztos.wav", 2, 0.818, lambda d: spoken("Biztos?", d, speed=150, pitch=55), "Biztos?"),
    ("eljen.wav", 1, 1.858, lambda d: spoken("Éljen, éljen!", d, speed=135, pitch=62), None),
    ("he.wav", 1, 0.260, lambda d: spoken("He?", d, speed=190, pitch=60), "He?"),
    ("hiba.wav", 2, 0.377, error_sound, None),
    ("kar.wav", 2, 1.436, lambda d: spoken("Kár.", d, speed=90, pitch=36), None),
    ("kesz.wav", 1, 3.006, jingle_then_ready, None),
    ("tol.wav", 2, 0.300, slide_sound, "Slide"),
]


def to_int16(sound):
    return np.clip(np.round(sound * 32767.0), -32768, 32767).astype(np.int16)


def sox_stats(path):
    result = subprocess.run(["sox", path, "-n", "stats"], check=True, capture_output=True, text=True)
    keep = ("Pk lev dB", "RMS lev dB", "Flat factor", "Pk count", "Length s")
    return "; ".join(" ".join(line.split()) for line in result.stderr.splitlines()
                     if line.startswith(keep))


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, channels, duration, make, title in CLIPS:
        mono = to_int16(make(duration))
        frames = np.repeat(mono[:, None], channels, axis=1)
        info = [(b"INAM", title), (b"ISFT", "Pirolda clip maker")] if title else None
        path = os.path.normpath(os.path.join(OUT_DIR, name))
        write_alaw_wave(path, frames, RATE, info)
        with open(path, "rb") as f:
            data = f.read()[58:58 + frames.size]
        error = np.max(np.abs(decode_alaw(data).astype(np.int32) - frames.reshape(-1)))
        print(f"{name}: {channels} ch, {len(mono) / RATE:.3f} s, "
              f"largest A-law error {error}; {sox_stats(path)}")


if __name__ == "__main__":
    main()
