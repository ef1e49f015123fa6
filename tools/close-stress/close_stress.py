#!/usr/bin/python3
"""Close stress: COUNT closes of the pirolda executable through a window manager, each at
a random time from 0 to 10 s after the window first maps while keys drive the game (the
close test's random-SEED case, seeds FIRST to FIRST + COUNT - 1), JOBS at a time, each on
an Xvfb server of its own with openbox. BUSY busy loops load the machine meanwhile. With
PIROLDA_CLOSE_SOUND=pulse in the environment, each game plays and records on a private
PulseAudio server of its own instead of SDL's disk driver.
Prints each close's outcome and "N of M closes ignored" (the window still on the screen
and the program running 3 s after the close), then the closes that failed otherwise and
the runs that never came to send their close.

usage: close_stress.py PIROLDA [COUNT [JOBS [BUSY [FIRST]]]]
defaults: COUNT 100, JOBS 8, BUSY 2, FIRST 1000"""

import os
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..")
XVFB = os.path.join(SOURCE, "tests", "support", "run-in-xvfb.sh")
CLOSE_TEST = os.path.join(SOURCE, "tests", "close", "close_test.py")
RUN_SECONDS = 120  # one close with its start, its keys and its end, on a loaded machine


def one_close(pirolda, seed):
    env = dict(os.environ, PIROLDA_WINDOW_MANAGER="openbox", PYTHONDONTWRITEBYTECODE="1")
    try:
        done = subprocess.run([XVFB, "/usr/bin/python3", CLOSE_TEST, "random-%d" % seed, pirolda],
                              env=env, capture_output=True, text=True, timeout=RUN_SECONDS)
        out, status = done.stdout + done.stderr, done.returncode
    except subprocess.TimeoutExpired as timeout:
        out, status = "%s\nFAILED: no end within %d s" % (timeout.stdout or "", RUN_SECONDS), -1
    lines = [line for line in out.splitlines()
             if line.startswith(("seed", "IGNORED", "FAILED", "exit status"))]
    if status != 0 and not any(line.startswith(("IGNORED", "FAILED")) for line in lines):
        lines += out.splitlines()[-3:]  # what ended the run before the close
    if not any(line.startswith("seed") for line in lines):
        outcome = "not run"  # no close was sent: no X server, window manager or window
    elif any(line.startswith("IGNORED") for line in lines):
        outcome = "ignored"
    elif status == 0:
        outcome = "ended"
    else:
        outcome = "failed"
    return seed, outcome, lines


def main():
    if len(sys.argv) < 2 or len(sys.argv) > 6:
        print(__doc__, file=sys.stderr)
        return 2
    pirolda = os.path.abspath(sys.argv[1])
    count, jobs, busy, first = [int(a) for a in sys.argv[2:]] + [100, 8, 2, 1000][len(sys.argv) - 2:]
    loops = [subprocess.Popen(["/bin/sh", "-c", "while :; do :; done"]) for _ in range(busy)]
    started = time.time()
    outcomes = {}
    try:
        with ThreadPoolExecutor(max_workers=jobs) as pool:
            for seed, outcome, lines in pool.map(lambda s: one_close(pirolda, s),
                                                 range(first, first + count)):
                outcomes[seed] = outcome
                print("%s: %s" % (outcome, " | ".join(lines)), flush=True)
    finally:
        for loop in loops:
            loop.kill()
            loop.wait()
    ignored = sum(1 for o in outcomes.values() if o == "ignored")
    failed = sum(1 for o in outcomes.values() if o == "failed")
    sent = sum(1 for o in outcomes.values() if o != "not run")
    print("%d of %d closes ignored" % (ignored, sent))
    print("%d of %d closes failed otherwise (late off the screen or end, exit status)" %
          (failed, sent))
    print("%d runs sent no close (no X server, window manager or window)" % (len(outcomes) - sent))
    print("(%d jobs, %d busy loops, %.0f s)" % (jobs, busy, time.time() - started))
    return 0 if ignored == 0 and failed == 0 and sent == len(outcomes) else 1


if __name__ == "__main__":
    sys.exit(main())
