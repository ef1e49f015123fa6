#!/usr/bin/python3
"""Runs the in-process voice game test with a stream of spoken words as its microphone.

usage: voice_play_test.py TEST_PROGRAM PIROLDA_RECOGNIZE [--voice=NAME]"""

import os
import subprocess
import sys
import tempfile

import spoken_stream

# The words the test program expects, in order.
WORDS = ["jobbra", "balra", "fel", "le", "nem", "igen", "súgó", "le", "rendben"]
LEAD_SECONDS = 12.0  # the keys start a game meanwhile
GAP_SECONDS = 2.0
TAIL_SECONDS = 3.0


def main():
    voice = spoken_stream.voice_argument(sys.argv)
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, recognize = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        mic, _ = spoken_stream.prepare_stream(recognize, WORDS, work, LEAD_SECONDS,
                                              GAP_SECONDS, TAIL_SECONDS, voice)
        if mic is None:
            return spoken_stream.SKIPPED
        env = dict(os.environ, PIROLDA_VOICE_STREAM=mic,
                   SDL_DISKAUDIOFILE=os.path.join(work, "speaker.raw"))
        return subprocess.run([program], cwd=work, env=env).returncode


if __name__ == "__main__":
    sys.exit(main())
