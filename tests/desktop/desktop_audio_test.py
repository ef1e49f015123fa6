#!/usr/bin/python3
"""Black-box tests of the pirolda executable listening on a desktop's sound server: a
private PulseAudio server (sound_server.py) whose pipe source is the microphone, fed in
real time, and whose null sink is the speakers; the prompts played are found in the
sink's monitor. Run under Xvfb.

usage: desktop_audio_test.py CASE PIROLDA PIROLDA_RECOGNIZE

Cases:
  word        listens, and a word said is understood
  restart     the server killed and started again: listening again within 3 s
  late        the game started before the server: listening within 3 s of the server,
              and its retries print nothing meanwhile
  echo        the speakers heard by the microphone: the game's prompts do not make it loop
              or act, and a word said after a prompt is understood
  mute        a muted source gives no command; a word right after unmuting is understood
  silent-device  SDL's disk driver on a microphone pipe that nobody writes: the window
              comes up and SIGTERM ends the program within 3 s
  suspended   the source and the sink suspended (as for a session switched away) while
              the game listens: past the time after which it gives the silent source up,
              SIGTERM still ends it
  resumed     the same, then both resumed: the game records on a new stream within 3 s
              and a word said is understood
  frozen      the server hangs while the game listens, and a key asks for the game's
              first prompt: SIGTERM still ends it
  quick-start  started LISTEN_STARTS times on one server, the game records within
              LISTEN_AFTER_MAP_SECONDS of its window's first map every time: the probe of
              the output, whose close the server may drain for a second or more, holds up
              no capture

Exit status 77 (skipped) when pulseaudio is not installed or the built-in models do not
themselves hear the words said."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "voice"))
import played_prompts  # noqa: E402
import sound_server  # noqa: E402
import start_watch  # noqa: E402
import spoken_stream  # noqa: E402

SKIPPED = 77
BACK_SECONDS = 3.0       # listening again after the server is back (what the game promises)
START_SECONDS = 20.0     # until the game listens or shows its window, on a loaded machine
SETTLE_SECONDS = 2.0     # the terms page is up and idle
REPLY_SECONDS = 15.0     # a word said until the game's answer (its exit) is done
QUIET_SECONDS = 12.0     # watched for an answer that must not come
RETRY_WATCH_SECONDS = 4.0  # retries watched for output
EXIT_SECONDS = 3.0
# From a close request to the end: the program may wait up to 2 s for a prompt that plays
# and up to 0.3 s for each device, and a loaded machine takes the rest past 3 s.
CLOSE_SECONDS = 6.0
# Suspended devices deliver nothing: after 2 s of that the game gives its capture up.
SUSPENDED_SECONDS = 5.0
# More than the game's watch of its capture (1 s), which gives a silent stream up.
STEADY_SECONDS = 1.5
# The game must listen within 0.5 s of its first map; this allows a loaded machine, while
# a capture held up by the output's probe comes 1 s or 2 s after the map (the retries).
LISTEN_AFTER_MAP_SECONDS = 0.8
# About half the probes of a fresh start meet a slow drain: six starts meet one nearly always.
LISTEN_STARTS = 6
# Starts of a word tried: 256 steps of 11 samples span more than the game's capture buffer
# (2560 samples) and, 11 being prime to the engine's 256-sample frame, fall at every sample
# of a frame. The server hands the word over at any start, and a take that the models miss
# at one start in twenty is missed that often by the game.
ALIGNMENTS = 256
ALIGNMENT_STEP = 11
TAKE_RATES = (100, 95, 105, 90, 110, 115, 120, 85)  # speaking rates (percent) tried
# A word's speech begins this long after the end of a prompt (the word's own lead silence
# included): the player answers at once.
ANSWER_AFTER_PROMPT_SECONDS = 0.5
SPEECH_THRESHOLD = 300   # a sample above this (of 32767) is the word's speech
# The speakers reach the microphone at half amplitude, 20 ms late after the monitor's own
# 10 to 20 ms.
ECHO = (0.02, 0.5)


def heard_wherever_it_falls(recognize, samples, word, work):
    """Whether the built-in models hear the samples as the word at every start tried."""
    waves = []
    for k in range(ALIGNMENTS):
        waves.append(os.path.join(work, "aligned-%03d.wav" % k))
        lead = np.zeros(k * ALIGNMENT_STEP, "<i2")
        spoken_stream.write_wave(waves[-1], np.concatenate([lead, samples]))
    heard = spoken_stream.heard_classes_of_files(recognize, waves)
    return all(spoken_stream.models_hear([word], heard[path]) for path in waves)


def word_samples(recognize, word):
    """The word said by the first held-out voice, at the first speaking rate, that the
    built-in models hear as that word wherever it falls (20 kHz mono), or None: a word
    they take only at some starts would test the models, not the sound path."""
    with tempfile.TemporaryDirectory() as work:
        for voice in spoken_stream.VOICES:
            for rate in TAKE_RATES:
                mic, _ = spoken_stream.prepare_stream(recognize, [word], work, 0.3, 0.0, 0.5, voice, rate)
                if mic is None:
                    continue
                samples = np.fromfile(mic, dtype="<i2")
                if heard_wherever_it_falls(recognize, samples, word, work):
                    return samples
                print("%s by %s at rate %d%%: not heard as itself at every start" % (word, voice, rate))
    return None


class Game:
    def __init__(self, pirolda, env, work):
        self.stderr_path = os.path.join(work, "stderr.txt")
        self.stderr = open(self.stderr_path, "wb")
        self.process = subprocess.Popen([pirolda], cwd=work, env=env, stderr=self.stderr)

    def stderr_bytes(self):
        self.stderr.flush()
        return os.path.getsize(self.stderr_path)

    def wait_exit(self, seconds):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()


def wait_for(condition, seconds, step=0.05):
    """Seconds until condition() held, or None when it did not within seconds."""
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        if condition():
            return time.monotonic() - start
        time.sleep(step)
    return None


def listening(server, game):
    return game.process.pid in server.capturing_pids()


def prompt_ends(recording, name):
    """The recording's sample (of one channel) where each playing of the clip ends."""
    played = played_prompts.read_played(recording)
    clip = played_prompts.decode_clip(os.path.join(played_prompts.WAVE_DIR, name))
    head = clip[: int(played_prompts.HEAD_SECONDS * played_prompts.RATE)]
    if len(played) < len(clip):
        return []
    score = played_prompts.correlate(played, head)
    ends, offset = [], 0
    while True:
        above = np.nonzero(score[offset:] > played_prompts.MATCH)[0]
        if len(above) == 0:
            return ends
        start = offset + above[0]
        peak = start + int(np.argmax(score[start:start + len(head)]))
        ends.append(peak + len(clip))
        offset = peak + len(head)


def say_right_after_prompt(server, recording, unknown, nem):
    """An unknown word again; once its "nem értem" has ended, "nem" at once."""
    server.say(unknown)
    ends = []

    def answered():
        ends[:] = prompt_ends(recording, "he.wav")
        return len(ends) > 1
    if wait_for(answered, REPLY_SECONDS, 0.1) is None:
        print("FAILED: no answer to the second unknown word")
        return False
    speech_start = int(np.argmax(np.abs(nem) > SPEECH_THRESHOLD)) / 20000.0
    time.sleep(max(0.0, server.played_at(ends[-1]) + ANSWER_AFTER_PROMPT_SECONDS -
                   speech_start - time.monotonic()))
    return True


def expect_answer(server, game, nem, recording):
    """Says "nem" on the terms page: the game plays its goodbye and ends with status 0."""
    server.say(nem)
    status = game.wait_exit(REPLY_SECONDS)
    time.sleep(0.5)
    server.stop_recorder()
    found = played_prompts.find_prompts(recording)
    print("after \"nem\": exit status %s; played %s" % (status, found))
    if status != 0 or found[-1:] != ["kar.wav"]:
        print("FAILED: \"nem\" was not understood")
        return False
    return True


def listens_once_served(server, game, recording, how):
    """Starts the server (and the recording of what is played): the game must listen
    within BACK_SECONDS."""
    server.start()
    server.start_recorder(recording)
    took = wait_for(lambda: listening(server, game), BACK_SECONDS)
    print("listening %s s after the server %s" % (took, how))
    if took is None:
        print("FAILED: not listening within %.0f s of the server's start" % BACK_SECONDS)
        return False
    return True


def run_case(case, pirolda, recognize):
    nem = word_samples(recognize, "nem")
    unknown = word_samples(recognize, "paradicsom")
    if nem is None or unknown is None:
        return SKIPPED
    server = sound_server.SoundServer()
    work = tempfile.mkdtemp(prefix="pirolda-desk-")
    recording = os.path.join(work, "played.raw")
    game = None
    try:
        if case != "late":
            server.start()
            server.start_recorder(recording)
        server.start_feeder(echo=ECHO if case == "echo" else None)
        game = Game(pirolda, server.env, work)

        if case == "late":
            # The first open tries every driver, and alsa-lib reports a missing sound card
            # on stderr; only the retries after it must be quiet.
            wait_for(lambda: game.stderr_bytes() > 0, START_SECONDS)
            time.sleep(SETTLE_SECONDS)
            before = game.stderr_bytes()
            time.sleep(RETRY_WATCH_SECONDS)
            grown = game.stderr_bytes() - before
            print("stderr grew by %d bytes over %.0f s of retries" % (grown, RETRY_WATCH_SECONDS))
            if grown != 0:
                print("FAILED: the retries print")
                return 1
            if not listens_once_served(server, game, recording, "started"):
                return 1
        elif wait_for(lambda: listening(server, game), START_SECONDS) is None:
            print("FAILED: the game does not listen")
            return 1
        time.sleep(SETTLE_SECONDS)

        if case == "restart":
            server.stop_recorder()
            server.kill()
            time.sleep(SETTLE_SECONDS)
            if not listens_once_served(server, game, recording, "came back"):
                return 1
            time.sleep(SETTLE_SECONDS)
        elif case == "echo":
            # "Nem értem", heard back, must not be answered again nor taken for a word.
            server.say(unknown)
            status = game.wait_exit(QUIET_SECONDS)
            found = played_prompts.find_prompts(recording)
            print("after an unknown word: played %s; exit status %s" % (found, status))
            if status is not None or found != ["he.wav"]:
                print("FAILED: the game answered its own prompt")
                return 1
            if not say_right_after_prompt(server, recording, unknown, nem):
                return 1
        elif case in ("suspended", "resumed"):
            before = set(server.capture_streams())
            server.pactl("suspend-source", "mic", "1")
            server.pactl("suspend-sink", "spk", "1")
            time.sleep(SUSPENDED_SECONDS)
            if case == "suspended":
                return 0 if ends_on_sigterm(game, CLOSE_SECONDS) else 1
            server.pactl("suspend-source", "mic", "0")
            server.pactl("suspend-sink", "spk", "0")
            took = records_again(server, game, before)
            print("recording on a new stream %s s after the devices resumed" % took)
            if took is None:
                print("FAILED: not recording again within %.0f s of the resume" % BACK_SECONDS)
                return 1
        elif case == "frozen":
            server.freeze()
            # Not a command of the terms page: the game answers with its first prompt.
            subprocess.run(["xdotool", "key", "k"], check=True)
            time.sleep(SUSPENDED_SECONDS)
            return 0 if ends_on_sigterm(game, CLOSE_SECONDS) else 1
        elif case == "mute":
            server.pactl("set-source-mute", "mic", "1")
            server.say(nem)
            status = game.wait_exit(QUIET_SECONDS)
            found = played_prompts.find_prompts(recording)
            print("muted \"nem\": played %s; exit status %s" % (found, status))
            if status is not None or found:
                print("FAILED: a muted source gave a command")
                return 1
            server.pactl("set-source-mute", "mic", "0")
        return 0 if expect_answer(server, game, nem, recording) else 1
    finally:
        if game is not None:
            game.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def records_again(server, game, before):
    """Seconds until the game records on a stream that it had not before the devices were
    suspended, or None when not within BACK_SECONDS. The stream must last STEADY_SECONDS
    more: one opened while they were suspended may still be given up just after."""
    seen = {}

    def steady():
        now = time.monotonic()
        streams = [index for index, pid in server.capture_streams().items()
                   if pid == game.process.pid and index not in before]
        for index in list(seen):
            if index not in streams:
                del seen[index]
        for index in streams:
            seen.setdefault(index, now)
        return any(now - since >= STEADY_SECONDS for since in seen.values())
    took = wait_for(steady, BACK_SECONDS + STEADY_SECONDS)
    return None if took is None else took - STEADY_SECONDS


def ends_on_sigterm(game, seconds):
    """SIGTERM ends the game with status 0 within seconds."""
    asked = time.monotonic()
    game.process.send_signal(signal.SIGTERM)
    status = game.wait_exit(seconds)
    print("exit status %s %.2f s after SIGTERM" % (status, time.monotonic() - asked))
    if status != 0:
        print("FAILED: SIGTERM did not end the program within %.0f s" % seconds)
        return False
    return True


def silent_device(pirolda):
    work = tempfile.mkdtemp(prefix="pirolda-desk-")
    fifo = os.path.join(work, "microphone.fifo")
    os.mkfifo(fifo)
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILEIN=fifo,
               SDL_DISKAUDIOFILE=os.path.join(work, "speaker.raw"))
    game = Game(pirolda, env, work)
    try:
        def shown():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(game.process.pid), "--name", "^Pirolda$"],
                                   capture_output=True, text=True)
            return found.returncode == 0 and found.stdout.strip() != ""
        if wait_for(shown, START_SECONDS, 0.1) is None:
            print("FAILED: no window")
            return 1
        time.sleep(SETTLE_SECONDS)
        return 0 if ends_on_sigterm(game, EXIT_SECONDS) else 1
    finally:
        game.close()
        shutil.rmtree(work, ignore_errors=True)


def quick_start(pirolda):
    """Every start records within LISTEN_AFTER_MAP_SECONDS of the window's first map."""
    server = sound_server.SoundServer()
    work = tempfile.mkdtemp(prefix="pirolda-desk-")
    late = 0
    try:
        server.start()
        server.start_feeder()
        streams = start_watch.StreamWatch(server)
        for n in range(LISTEN_STARTS):
            maps = start_watch.MapWatch("Pirolda")
            launched = time.monotonic()
            game = Game(pirolda, server.env, work)
            try:
                mapped, capture = start_watch.capture_after_map(
                    server, streams, maps, game.process, launched, START_SECONDS,
                    START_SECONDS)
            finally:
                maps.stop()
                game.close()
            if mapped is None:
                print("FAILED: no window")
                return 1
            if capture is None:
                print("start %d: no capture stream within %.0f s of the map" % (n, START_SECONDS))
                late += 1
                continue
            print("start %d: the capture stream %.2f s after the map" % (n, capture))
            late += capture > LISTEN_AFTER_MAP_SECONDS
        streams.stop()
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    if late:
        print("FAILED: %d of %d starts recorded more than %.1f s after the map" %
              (late, LISTEN_STARTS, LISTEN_AFTER_MAP_SECONDS))
    return 1 if late else 0


CASES = ("word", "restart", "late", "echo", "mute", "suspended", "resumed", "frozen",
         "silent-device", "quick-start")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    pirolda, recognize = os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if sys.argv[1] == "silent-device":
        return silent_device(pirolda)
    if shutil.which("pulseaudio") is None or shutil.which("pactl") is None:
        print("SKIPPED: pulseaudio is not installed")
        return SKIPPED
    if sys.argv[1] == "quick-start":
        return quick_start(pirolda)
    return run_case(sys.argv[1], pirolda, recognize)


if __name__ == "__main__":
    sys.exit(main())
