#!/usr/bin/python3
"""Black-box test of the pirolda executable driven by voice: SDL's disk driver is its
microphone (a stream of spoken commands) and its speaker (a raw file of what it played).
The test checks that the program exits by itself with status 0 and that the prompts it
played, found by correlation with the decoded clips, come in the expected order.

usage: voice_game_test.py CASE PIROLDA PIROLDA_RECOGNIZE

Exit status 77 (skipped) when the built-in models do not themselves hear the stream as
the expected words: then the game could not be judged by it."""

import os
import subprocess
import sys
import tempfile

import numpy as np

import spoken_stream
import played_prompts

SKIPPED = 77
RUN_SECONDS = 45          # the whole stream plays in real time before this
LEAD_SECONDS = 2.0        # the terms page is up well before the first word
GAP_SECONDS = 2.5         # a prompt and a state change fit between two words
TAIL_SECONDS = 4.0
VOICE = "Andrea"          # a held-out variant (checked below)

# Word classes of the word network, as pirolda-recognize prints them.
CLASS_OF_WORD = {"jobbra": 1, "balra": 2, "fel": 3, "le": 4, "föl": 5, "rendben": 7,
                 "igen": 8, "nem": 9, "új játék": 10, "kilépés": 11, "súgó": 12,
                 "segítség": 13}
NOT_UNDERSTOOD = {0, 6}

# Each case: the words said, and the prompts expected in the played audio.
CASES = {
    "declines-terms": (["nem"], ["kar.wav"]),
    "accepts-then-exits": (["igen", "kilépés", "igen"], ["eljen.wav", "biztos.wav", "kar.wav"]),
    "unknown-word": (["paradicsom", "nem"], ["he.wav", "kar.wav"]),
}


def heard_classes(recognize, wave_path):
    out = subprocess.run([recognize, wave_path], capture_output=True, text=True,
                         check=True).stdout
    return [int(line.split("\t")[3]) for line in out.splitlines() if line.strip()]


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


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    words, expected_prompts = CASES[sys.argv[1]]
    pirolda, recognize = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if VOICE not in spoken_stream.held_out_voices():
        print("voice %s is not held out from training" % VOICE)
        return 1

    with tempfile.TemporaryDirectory() as work:
        stream, _ = spoken_stream.make_stream(VOICE, words, LEAD_SECONDS, GAP_SECONDS,
                                              TAIL_SECONDS)
        mic = os.path.join(work, "microphone.raw")
        speaker = os.path.join(work, "speaker.raw")
        wave = os.path.join(work, "microphone.wav")
        spoken_stream.write_raw(mic, stream)
        spoken_stream.write_wave(wave, stream)

        classes = heard_classes(recognize, wave)
        if not models_hear(words, classes):
            print("SKIPPED: the built-in models hear %s as classes %s, so the game cannot be "
                  "judged by this stream" % (words, classes))
            return SKIPPED

        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILEIN=mic,
                   SDL_DISKAUDIOFILE=speaker)
        try:
            status = subprocess.run([pirolda], cwd=work, env=env, timeout=RUN_SECONDS).returncode
        except subprocess.TimeoutExpired:
            print("FAILED: pirolda did not exit by itself within %d s" % RUN_SECONDS)
            return 1
        found = played_prompts.find_prompts(speaker)
        print("heard %s; exit status %d; played %s" % (classes, status, found))
        if status != 0:
            print("FAILED: exit status %d" % status)
            return 1
        if found != expected_prompts:
            print("FAILED: expected the prompts %s" % expected_prompts)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
