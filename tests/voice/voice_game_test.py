#!/usr/bin/python3
"""Black-box test of the pirolda executable driven by voice: SDL's disk driver is its
microphone (a stream of spoken commands) and its speaker (a raw file of what it played).
The test checks that the program exits by itself with status 0 and that the prompts it
played, found by correlation with the decoded clips, come in the expected order.

usage: voice_game_test.py CASE PIROLDA PIROLDA_RECOGNIZE [--voice=NAME]

Exit status 77 (skipped) when the built-in models do not themselves hear the stream as
the expected words: then the game could not be judged by it."""

import os
import subprocess
import sys
import tempfile

import spoken_stream
import played_prompts

# The stream plays in real time (under 10 s) and the program ends 2 s after its last
# word; a loaded machine may start the program and run its recogniser many times slower.
RUN_SECONDS = 120
LEAD_SECONDS = 2.0        # the terms page is up well before the first word
GAP_SECONDS = 2.5         # a prompt and a state change fit between two words
TAIL_SECONDS = 4.0

# Each case: the words said, and the prompts expected in the played audio.
CASES = {
    "declines-terms": (["nem"], ["kar.wav"]),
    "accepts-then-exits": (["igen", "kilépés", "igen"], ["eljen.wav", "biztos.wav", "kar.wav"]),
    "unknown-word": (["paradicsom", "nem"], ["he.wav", "kar.wav"]),
}


def main():
    voice = spoken_stream.voice_argument(sys.argv)
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    words, expected_prompts = CASES[sys.argv[1]]
    pirolda, recognize = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])

    with tempfile.TemporaryDirectory() as work:
        mic, classes = spoken_stream.prepare_stream(recognize, words, work, LEAD_SECONDS,
                                                    GAP_SECONDS, TAIL_SECONDS, voice)
        if mic is None:
            return spoken_stream.SKIPPED
        speaker = os.path.join(work, "speaker.raw")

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
