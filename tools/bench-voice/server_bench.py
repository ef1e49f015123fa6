#!/usr/bin/python3
"""Word end to status line on a real sound server: a private PulseAudio server whose pipe
source is fed "jobbra" and "balra" in real time, one word every PERIOD seconds, while
bench-voice --word-times plays on the board and reports when each word reached the status
line. Prints the median latency over the whole run and over its first and last thirds
(drift), and the words that never arrived.

usage: tests/support/run-in-xvfb.sh tools/bench-voice/server_bench.py BUILD_DIR [MINUTES]"""

import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "voice"))
import sound_server  # noqa: E402
import spoken_stream  # noqa: E402

PERIOD = 2.5          # seconds from one word to the next: a slide and its prompt fit
START_SECONDS = 30    # until bench-voice is on the board
MATCH_SECONDS = 2.0   # a word shown later than this after its end counts as missed


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2] if ordered else float("nan")


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    bench = os.path.join(os.path.abspath(sys.argv[1]), "tools", "bench-voice", "bench-voice")
    minutes = float(sys.argv[2]) if len(sys.argv) == 3 else 2.0
    with tempfile.TemporaryDirectory() as work:
        words = [spoken_stream.spoken_word(spoken_stream.VOICES[0], w, work)
                 for w in ("jobbra", "balra")]
    server = sound_server.SoundServer()
    try:
        server.start()
        server.start_feeder()
        seconds = minutes * 60
        game = subprocess.Popen([bench, "--word-times", str(seconds + 5)], env=server.env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if game.stdout.readline().strip() != "ready":
            print("bench-voice did not reach the board")
            return 1
        count = int(seconds / PERIOD)
        start = time.monotonic()
        for i in range(count):
            time.sleep(max(0.0, start + i * PERIOD - time.monotonic()))
            server.say(words[i % 2])
        time.sleep(PERIOD)
        shown = []
        for line in game.communicate(timeout=30)[0].splitlines():
            stamp, _, _ = line.partition(" ")
            shown.append(float(stamp))
        latencies = []
        for end in server.feeder.ends:
            later = [t - end for t in shown if 0 <= t - end <= MATCH_SECONDS]
            latencies.append(later[0] if later else None)
        got = [(i, x) for i, x in enumerate(latencies) if x is not None]
        third = max(1, len(latencies) // 3)
        first = [x for i, x in got if i < third]
        last = [x for i, x in got if i >= len(latencies) - third]
        print("word end to status line on the sound server: median %.0f ms over %d words, "
              "%d missed; first third %.0f ms, last third %.0f ms"
              % (1000 * median([x for _, x in got]), len(got), len(latencies) - len(got),
                 1000 * median(first), 1000 * median(last)))
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
