#!/usr/bin/python3
"""Words said over the game's prompts in a room whose microphone hears its speakers, on a
private PulseAudio server (tests/desktop/room_trials.py): rounds of three trials ("igen"
over the error clip on the terms page, "jobbra" or "balra" over a slide's "tol.wav",
"igen" over the exit question's "biztos.wav") with each held-out voice, at several
delays into the prompt and loopback latencies, at 50% and 100% echo. Prints each trial and
"N of M understood" per echo level. Then 60 s of the error clip asked for once a second at
100% echo: any other prompt played (an answer to the game's own voice) is counted.

usage: bench_echo.py BUILD_DIR [ROUNDS_PER_LEVEL [PARALLEL]]"""

import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "desktop"))
sys.path.insert(0, os.path.join(ROOT, "tests", "voice"))

LATENCIES = (20, 40, 120)
OFFSETS = ((0.05, 0.15, 0.5), (0.15, 0.05, 0.3), (0.3, 0.25, 0.05), (0.5, 0.1, 0.15),
           (0.25, 0.2, 0.4))
REPEAT_SECONDS = 60
REPEAT_GAP_SECONDS = 1.0


def one_round(pirolda, latency, percent, voice, offsets):
    import room_trials
    import spoken_stream
    with tempfile.TemporaryDirectory() as work:
        words = {w: spoken_stream.spoken_word(voice, w, work) for w in ("igen", "jobbra", "balra")}
        room = room_trials.Room(pirolda, work, latency, percent)
        try:
            if not room.listening():
                return {"error": "not listening"}
            time.sleep(room_trials.SETTLE_SECONDS)
            room.warm_up()
            results = room_trials.round_of_trials(room, words, offsets, log=lambda text: None)
            return {"results": results, "played": room.prompts()}
        finally:
            room.close()


def repeated(pirolda):
    import room_trials
    with tempfile.TemporaryDirectory() as work:
        room = room_trials.Room(pirolda, work, 40, 100)
        try:
            if not room.listening():
                return {"error": "not listening"}
            time.sleep(room_trials.SETTLE_SECONDS)
            start = time.monotonic()
            asked = 0
            while time.monotonic() - start < REPEAT_SECONDS:
                room.key("k")
                asked += 1
                time.sleep(REPEAT_GAP_SECONDS)
            time.sleep(2.0)
            played = room.prompts()
            return {"asked": asked, "played": played, "running": room.game.poll() is None}
        finally:
            room.close()


def run_child(build, args):
    xvfb = os.path.join(ROOT, "tests", "support", "run-in-xvfb.sh")
    return subprocess.Popen([xvfb, "/usr/bin/python3", os.path.abspath(__file__), "--child", build] + args,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                            env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--child":
        build = sys.argv[2]
        pirolda = os.path.join(build, "pirolda")
        if sys.argv[3] == "repeat":
            print(json.dumps(repeated(pirolda)))
        else:
            latency, percent, voice = int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
            offsets = tuple(float(v) for v in sys.argv[6:9])
            print(json.dumps(one_round(pirolda, latency, percent, voice, offsets)))
        return 0
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    import spoken_stream
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    parallel = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    jobs = []
    for percent in (50, 100):
        for k in range(rounds):
            voice = spoken_stream.VOICES[k % len(spoken_stream.VOICES)]
            latency = LATENCIES[k % len(LATENCIES)]
            offsets = OFFSETS[k % len(OFFSETS)]
            jobs.append((percent, latency, voice, offsets))
    outcomes = {50: [], 100: []}
    running = []
    pending = list(jobs)
    while pending or running:
        while pending and len(running) < parallel:
            job = pending.pop(0)
            percent, latency, voice, offsets = job
            args = [str(latency), str(percent), voice] + ["%.2f" % o for o in offsets]
            running.append((job, run_child(build, args)))
        time.sleep(0.5)
        for item in list(running):
            job, process = item
            if process.poll() is None:
                continue
            running.remove(item)
            percent, latency, voice, offsets = job
            try:
                answer = json.loads(process.stdout.read().strip().splitlines()[-1])
            except (ValueError, IndexError):
                answer = {"error": "no answer"}
            results = answer.get("results") or []
            if not results:
                print("echo %d%% latency %d ms %s: round broke off (%s)" % (percent, latency, voice,
                                                                         answer.get("error", "keys not followed")))
            for clip, offset, heard in results:
                outcomes[percent].append(heard)
                print("echo %3d%% latency %3d ms %-7s %.2f s into %-10s %s" % (
                    percent, latency, voice, offset, clip, "understood" if heard else "NOT understood"))
            own = [p for p in answer.get("played", []) if p == "he.wav"]
            if own:
                print("   answered its own prompts with %d \"nem értem\"" % len(own))
            sys.stdout.flush()
    for percent in (50, 100):
        print("echo %d%%: %d of %d understood" % (percent, sum(outcomes[percent]), len(outcomes[percent])))
    process = run_child(build, ["repeat"])
    answer = json.loads(process.communicate()[0].strip().splitlines()[-1])
    others = [p for p in answer.get("played", []) if p != "hiba.wav"]
    print("%d s of the error clip asked for %s times at 100%% echo: %d played, other prompts %s, "
          "game still running: %s" % (REPEAT_SECONDS, answer.get("asked"),
                                      answer.get("played", []).count("hiba.wav"), others, answer.get("running")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
