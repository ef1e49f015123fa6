#!/bin/sh
# Usage: compare-peer.sh BUILD_DIR [ROUNDS]
# The recogniser's CPU time against a keyword spotter's (pocketsphinx_continuous -kws) on
# the same ten minutes of speech: the command words said by a held-out voice with pauses
# between them, at 20 000 Hz for the game's engine and at 16 000 Hz for the spotter.
# ROUNDS (default 7) runs of each, taken in turns; prints the minimum and median CPU
# seconds (user and system) of both processes and their ratio.
set -e
build=$(cd "$1" && pwd)
rounds=${2:-7}
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/../../scripts/setup-debian.sh" pocketsphinx pocketsphinx-en-us espeak-ng sox python3 python3-numpy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 - "$here/../../tests/voice" "$work" "$build" "$rounds" <<'PY'
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, sys.argv[1])
import spoken_stream

work, build, rounds = sys.argv[2], sys.argv[3], int(sys.argv[4])
rate = spoken_stream.SAMPLE_RATE
seconds = 600

words = list(spoken_stream.CLASS_OF_WORD)
with tempfile.TemporaryDirectory() as scratch:
    said = {w: spoken_stream.spoken_word(spoken_stream.VOICES[0], w, scratch) for w in words}
order = random.Random(5)
parts, length = [], 0
while length < seconds * rate:
    pause = np.zeros(int(order.uniform(0.8, 2.0) * rate))
    word = said[order.choice(words)]
    parts += [pause, word]
    length += len(pause) + len(word)
stream = np.clip(np.round(np.concatenate(parts)[:seconds * rate]), -32768, 32767).astype("<i2")
game_wave = os.path.join(work, "speech-20k.wav")
peer_wave = os.path.join(work, "speech-16k.wav")
spoken_stream.write_wave(game_wave, stream)
subprocess.run(["sox", "-V1", game_wave, "-r", "16000", peer_wave], check=True)

keywords = os.path.join(work, "keywords.txt")
with open(keywords, "w") as f:
    for phrase in ["right", "left", "up", "down", "okay", "yes", "no", "new game", "exit", "help"]:
        f.write("%s /1e-20/\n" % phrase)
model = "/usr/share/pocketsphinx/model/en-us"
game = [os.path.join(build, "tools/bench-recognizer/bench-recognizer"), game_wave]
peer = ["pocketsphinx_continuous", "-infile", peer_wave, "-kws", keywords, "-hmm", model + "/en-us",
        "-dict", model + "/cmudict-en-us.dict", "-logfn", "/dev/null"]


def cpu_of(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), out


times = {"game": [], "peer": []}
engine = []
for _ in range(rounds):
    cpu, out = cpu_of(game)
    times["game"].append(cpu)
    engine += [float(line.split()[1]) for line in out.splitlines() if line.startswith("cpu:")]
    utterances = out.splitlines()[0].split(", ")[-1]
    cpu, out = cpu_of(peer)
    times["peer"].append(cpu)
    spotted = len([line for line in out.splitlines() if line.strip()])

print("CPU seconds on %d s of speech, %d runs each, taken in turns" % (seconds, rounds))
for name, label in (("game", "pirolda bench-recognizer"), ("peer", "pocketsphinx_continuous -kws")):
    t = times[name]
    print("  %-29s min %.3f  median %.3f" % (label + ":", min(t), statistics.median(t)))
print("  ratio pirolda / pocketsphinx: min %.3f  median %.3f"
      % (min(times["game"]) / min(times["peer"]),
         statistics.median(times["game"]) / statistics.median(times["peer"])))
print("  pirolda's engine alone: median %.3f s, %.2f ms per second of audio (%s)"
      % (statistics.median(engine), 1000 * statistics.median(engine) / seconds, utterances))
print("  pocketsphinx spotted %d keyword hits" % spotted)
PY
