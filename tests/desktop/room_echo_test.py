#!/usr/bin/python3
"""Black-box tests of the pirolda executable in a room whose microphone hears its
speakers (room_trials.py): a private PulseAudio server where a loopback carries what the
game plays into the room that its microphone records. Run under Xvfb.

usage: room_echo_test.py CASE PIROLDA PIROLDA_RECOGNIZE

Cases:
  over-LATENCY-PERCENT  the loopback LATENCY ms late at PERCENT volume: of the words said
              0.05 to 0.5 s into "hiba.wav", "tol.wav" and "biztos.wav", two of three at
              least are understood
  no-echo     the same with speakers that do not reach the room: every word is understood
  after       "nem" said right after the error clip ends is understood (40 ms, 100%)
  alone       an unknown word's "nem értem", the session's first prompt, heard back at 100%
              is not answered again nor taken for a word; after a few more prompts a word
              right after one is understood

Exit status 77 (skipped) when pulseaudio is not installed or the built-in models do not
themselves hear the words said."""

import os
import shutil
import sys
import tempfile
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import desktop_audio_test  # noqa: E402
import room_trials  # noqa: E402

SKIPPED = 77
# Where in the prompt each trial's speech begins: the error clip is 0.38 s long, a slide's
# 0.3 s, the question 0.82 s.
OFFSETS = (0.05, 0.15, 0.5)
QUIET_SECONDS = 8.0      # watched for an answer that must not come
ANSWER_AFTER_SECONDS = 0.05  # the word's speech begins this long after the prompt's end
ROOM_LATENCY_MS = 40     # the room of the notes: what the game plays is heard 40 ms late
LOUD_ECHO = 100


def words_said(recognize, names):
    words = {}
    for name in names:
        words[name] = desktop_audio_test.word_samples(recognize, name)
        if words[name] is None:
            return None
    return words


def over_prompts(room, words, needed):
    results = room_trials.round_of_trials(room, words, OFFSETS)
    if results is None:
        print("FAILED: the game did not follow the keys; played %s" % room.prompts())
        return 1
    for clip, offset, heard in results:
        print("word %.2f s into %s: %s" % (offset, clip, "understood" if heard else "NOT understood"))
    print("played %s" % room.prompts())
    understood = sum(1 for _, _, heard in results if heard)
    if understood < needed:
        print("FAILED: %d of %d words said over a prompt understood, %d needed"
              % (understood, len(results), needed))
        return 1
    return 0


def after_prompt(room, words):
    asked = time.monotonic()
    room.key("k")
    onset = room.onset_after(asked)
    if onset is None:
        print("FAILED: no error clip for the key")
        return 1
    clip_seconds = 0.377
    nem = words["nem"]
    room.server.feeder.say_at(nem, onset + clip_seconds + ANSWER_AFTER_SECONDS - room_trials.speech_start(nem))
    status = room.game.wait(desktop_audio_test.REPLY_SECONDS) if room_trials.wait_for(
        lambda: room.game.poll() is not None, desktop_audio_test.REPLY_SECONDS) else None
    print("\"nem\" right after the error clip: exit status %s; played %s" % (status, room.prompts()))
    if status != 0:
        print("FAILED: the word right after the prompt was not understood")
        return 1
    return 0


def alone(room, words):
    room.server.say(words["paradicsom"])
    time.sleep(QUIET_SECONDS)
    found = room.prompts()
    print("after an unknown word: played %s; exit status %s" % (found, room.game.poll()))
    if room.game.poll() is not None or found != ["he.wav"]:
        print("FAILED: the game answered its own prompt")
        return 1
    room.warm_up()
    return after_prompt(room, words)


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    case = sys.argv[1]
    pirolda, recognize = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if shutil.which("pulseaudio") is None or shutil.which("pacat") is None:
        print("SKIPPED: pulseaudio is not installed")
        return SKIPPED
    if case.startswith("over-"):
        latency, percent = (int(v) for v in case.split("-")[1:])
    elif case == "no-echo":
        latency, percent = None, 0
    elif case in ("after", "alone"):
        latency, percent = ROOM_LATENCY_MS, LOUD_ECHO
    else:
        print(__doc__, file=sys.stderr)
        return 2
    words = words_said(recognize, ("igen", "jobbra", "balra", "nem", "paradicsom"))
    if words is None:
        return SKIPPED
    work = tempfile.mkdtemp(prefix="pirolda-room-")
    room = room_trials.Room(pirolda, work, latency, percent)
    try:
        if not room.listening():
            print("FAILED: the game does not listen")
            return 1
        time.sleep(room_trials.SETTLE_SECONDS)
        if case == "alone":
            return alone(room, words)
        room.warm_up()
        if case == "after":
            return after_prompt(room, words)
        # With an echo about 3 in 4 words over a prompt are heard (tools/bench-echo), so one
        # miss in a round is allowed; with none, every word is.
        return over_prompts(room, words, len(OFFSETS) - (1 if case.startswith("over-") else 0))
    finally:
        room.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
