#!/usr/bin/python3
"""The game in a room whose microphone hears its speakers (sound_server.SoundServer with a
room): its prompts are asked for with keys, and the player's words said into the room a
set time after a prompt's sound begins, as a player answers a question still being asked.

One game's round of trials: on the terms page "igen" over the error clip "hiba.wav", in
play "jobbra" or "balra" over a slide's "tol.wav", and "igen" over the exit question's
"biztos.wav"; what the game played, found in the speakers' monitor, tells whether each
word was understood. A word missed is made up for with its key, so that the round goes on."""

import os
import subprocess
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "voice"))
import played_prompts  # noqa: E402
import sound_server  # noqa: E402

START_SECONDS = 20.0     # until the game listens, on a loaded machine
SETTLE_SECONDS = 2.0     # the terms page is up and idle
ONSET_LEVEL = 1500       # a played sample above this begins a prompt
RECORDER_LATENCY_SECONDS = 0.02  # the speakers' recorder's
ONSET_SECONDS = 3.0      # a key's prompt begins within this on a loaded machine
REPLY_SECONDS = 6.0      # a word understood has its answer played within this
WARM_UP_PROMPTS = 3      # error clips played before the first trial, as a player makes them
WARM_UP_GAP_SECONDS = 1.0
SPEECH_THRESHOLD = 300   # a sample above this (of 32767) is a word's speech
# The picture choice takes its first picture, the play state asks whether to start, and
# the shuffle pauses twice for a second.
CHOICE_SECONDS = 2.5
SHUFFLE_SECONDS = 4.0
PROMPT_POLL_SECONDS = 0.3  # the prompts played are looked for this often (a correlation each)


def speech_start(samples):
    return int(np.argmax(np.abs(samples) > SPEECH_THRESHOLD)) / 20000.0


def wait_for(condition, seconds, step=0.05):
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        if condition():
            return True
        time.sleep(step)
    return False


class Room:
    """A private server with a room (loopback_ms None: the speakers do not reach it), the
    speakers' recorder and the talker, and the game started on it."""

    def __init__(self, pirolda, work, loopback_ms, echo_percent):
        self.server = sound_server.SoundServer(room=True, loopback_ms=loopback_ms)
        self.work = work
        self.recording = os.path.join(work, "played.raw")
        self.game = None
        self.server.start()
        if loopback_ms is not None:
            wait_for(lambda: self.server.set_echo_volume(echo_percent), 5.0)
        self.server.start_recorder(self.recording)
        self.server.start_feeder()
        self.stderr = open(os.path.join(work, "stderr.txt"), "wb")
        self.game = subprocess.Popen([pirolda], cwd=work, env=self.server.env, stderr=self.stderr)

    def listening(self):
        return wait_for(lambda: self.game.pid in self.server.capturing_pids(), START_SECONDS)

    def close(self):
        if self.game is not None and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        self.stderr.close()
        self.server.close()

    def key(self, name):
        # Each game runs on an X server of its own (run-in-xvfb.sh): its window has the focus.
        subprocess.run(["xdotool", "key", name], check=True)

    def played(self):
        return played_prompts.read_played(self.recording)

    def prompts(self):
        return played_prompts.find_prompts(self.recording)

    def onset_after(self, when):
        """The monotonic time the first prompt that begins after `when` began, or None.
        The recording's last sample is timed by when it was read (the monitor gives
        nothing while the speakers are idle, so its length is no clock)."""
        found = []

        def begun():
            read = time.monotonic() - RECORDER_LATENCY_SECONDS
            played = self.played()
            first = max(0, len(played) - int((read - when) * played_prompts.RATE))
            loud = np.nonzero(np.abs(played[first:]) > ONSET_LEVEL)[0]
            if len(loud):
                found.append(read - (len(played) - first - loud[0]) / float(played_prompts.RATE))
            return bool(found)
        return found[0] if wait_for(begun, ONSET_SECONDS, 0.02) else None

    def over_prompt(self, key, word, offset):
        """Asks for a prompt with the key and has the word's speech begin offset seconds
        after the prompt's sound; the prompt's start, or None when none came."""
        asked = time.monotonic()
        self.key(key)
        onset = self.onset_after(asked)
        if onset is not None:
            self.server.feeder.say_at(word, onset + offset - speech_start(word))
        return onset

    def count(self, name):
        return self.prompts().count(name)

    def warm_up(self):
        for _ in range(WARM_UP_PROMPTS):
            self.key("k")
            time.sleep(WARM_UP_GAP_SECONDS)


def round_of_trials(room, words, offsets, log=print):
    """The three trials at the given offsets; [(clip, offset, understood)], or None when
    the game did not follow (a key's prompt never came)."""
    results = []
    # Terms page: "igen" over the error clip accepts the terms with "eljen.wav".
    if room.over_prompt("k", words["igen"], offsets[0]) is None:
        log("no error clip for the key")
        return None
    heard = wait_for(lambda: room.count("eljen.wav") > 0, REPLY_SECONDS, PROMPT_POLL_SECONDS)
    results.append(("hiba.wav", offsets[0], heard))
    if not heard:
        room.key("i")
        if not wait_for(lambda: room.count("eljen.wav") > 0, REPLY_SECONDS, PROMPT_POLL_SECONDS):
            log("the terms page does not take \"igen\"")
            return None
    time.sleep(CHOICE_SECONDS)
    room.key("Return")
    time.sleep(CHOICE_SECONDS)
    room.key("i")
    time.sleep(SHUFFLE_SECONDS)
    # Play: a move by key, then the move back by key with the word for the move again
    # said over its slide. The first key's move may not be possible.
    slides = room.count("tol.wav")
    room.key("Right")
    time.sleep(1.0)
    if room.count("tol.wav") > slides:
        back, word = "Left", "jobbra"
    else:
        room.key("Left")
        time.sleep(1.0)
        back, word = "Right", "balra"
    slides = room.count("tol.wav")
    if room.over_prompt(back, words[word], offsets[1]) is None:
        log("no slide for the key")
        return None
    heard = wait_for(lambda: room.count("tol.wav") >= slides + 2, REPLY_SECONDS, PROMPT_POLL_SECONDS)
    results.append(("tol.wav", offsets[1], heard))
    time.sleep(1.0)
    # The exit question: "igen" over it ends the game with "kar.wav".
    if room.over_prompt("k", words["igen"], offsets[2]) is None:
        log("no question for the key")
        return None
    heard = wait_for(lambda: room.game.poll() is not None, REPLY_SECONDS) and room.game.returncode == 0
    results.append(("biztos.wav", offsets[2], heard))
    return results
