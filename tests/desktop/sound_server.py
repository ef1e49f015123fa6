#!/usr/bin/python3
"""A private PulseAudio server for the desktop tests: a null sink for the speakers and a
pipe source as the microphone, in a runtime directory of its own, with a feeder thread
that writes the microphone's sound into the pipe in real time and a recorder of what was
played (the sink's monitor). Or, with a room, a microphone that hears the speakers: the
microphone is the monitor of a second null sink, the room, into which a loopback carries
what the speakers play and a talker's stream the player's words."""

import os
import shutil
import fcntl
import multiprocessing
import signal
import subprocess
import tempfile
import threading
import time

import numpy as np

MIC_RATE = 48000          # the pipe source's format: 48 kHz stereo s16le
MIC_CHANNELS = 2
MONITOR_RATE = 20000      # what played_prompts reads: 20 kHz stereo s16le
CHUNK_SECONDS = 0.01      # the feeder writes this much at a time, by default
CATCH_UP_SECONDS = 0.5    # the most that the feeder makes up for after a late write
START_SECONDS = 10.0      # a server answers well before this, also on a loaded machine
TALKER_LATENCY_MS = 20    # the talker's stream into the room
F_SETPIPE_SZ = 1031       # fcntl's request to size a pipe (Linux)

# The clients' socket opens last: no client finds the server before its devices.
DESK_PA = """load-module module-null-sink sink_name=spk
load-module module-pipe-source source_name=mic file={fifo} format=s16le rate=48000 channels=2
set-default-source mic
set-default-sink spk
load-module module-native-protocol-unix
"""

# The room: the speakers reach it through a loopback of a given latency, when there is one.
ROOM_PA = """load-module module-null-sink sink_name=spk
load-module module-null-sink sink_name=room
{loopback}set-default-source room.monitor
set-default-sink spk
load-module module-native-protocol-unix
"""
LOOPBACK = "load-module module-loopback source=spk.monitor sink=room latency_msec={latency} adjust_time=0\n"


def to_mic_format(samples_20k):
    """20 kHz mono samples as the pipe source's 48 kHz stereo frames (float)."""
    n = int(len(samples_20k) * MIC_RATE / 20000)
    t = np.arange(n) * (20000.0 / MIC_RATE)
    mono = np.interp(t, np.arange(len(samples_20k)), samples_20k.astype(np.float64))
    return np.repeat(mono[:, None], MIC_CHANNELS, axis=1)


class SoundServer:
    def __init__(self, room=False, loopback_ms=None):
        """room: the microphone hears the room; loopback_ms: the latency of the speakers'
        way into it, or None for speakers that do not reach it."""
        self.root = tempfile.mkdtemp(prefix="pirolda-pa-")
        self.run = os.path.join(self.root, "run")
        self.home = os.path.join(self.root, "home")
        os.makedirs(os.path.join(self.run, "pulse"))
        os.makedirs(os.path.join(self.home, "state"))
        self.room = room
        self.fifo = None if room else os.path.join(self.root, "mic.fifo")
        with open(os.path.join(self.root, "desk.pa"), "w") as f:
            if room:
                loopback = "" if loopback_ms is None else LOOPBACK.format(latency=loopback_ms)
                f.write(ROOM_PA.format(loopback=loopback))
            else:
                f.write(DESK_PA.format(fifo=self.fifo))
        # No client may start a server of its own.
        with open(os.path.join(self.root, "client.conf"), "w") as f:
            f.write("autospawn = no\n")
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.run, HOME=self.home,
                        PULSE_RUNTIME_PATH=os.path.join(self.run, "pulse"),
                        PULSE_STATE_PATH=os.path.join(self.home, "state"),
                        PULSE_CLIENTCONFIG=os.path.join(self.root, "client.conf"))
        self.daemon = None
        self.feeder = None
        self.recorder = None
        self.recorder_start = None

    # The server.
    def start(self):
        if self.fifo is not None and os.path.exists(self.fifo):
            os.unlink(self.fifo)   # the pipe source refuses a FIFO that exists
        self.daemon = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--system=false",
             "--disallow-exit", "-F", os.path.join(self.root, "desk.pa")],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        until = time.monotonic() + START_SECONDS
        while time.monotonic() < until:
            if self.pactl("info") is not None and (self.fifo is None or os.path.exists(self.fifo)):
                return
            time.sleep(0.05)
        raise RuntimeError("the sound server did not start")

    def freeze(self):
        """Stops the server's process where it is: a server that hangs answers nothing."""
        self.daemon.send_signal(signal.SIGSTOP)

    def kill(self):
        if self.daemon is not None:
            self.daemon.send_signal(signal.SIGKILL)
            self.daemon.wait()
            self.daemon = None

    def pactl(self, *args):
        done = subprocess.run(["pactl"] + list(args), env=self.env, capture_output=True,
                              text=True, timeout=10)
        return done.stdout if done.returncode == 0 else None

    def capture_streams(self):
        """The server's recording streams: {stream index: process id of its client}."""
        out = self.pactl("list", "source-outputs") or ""
        streams, index = {}, None
        for line in out.splitlines():
            line = line.strip()
            if line.startswith("Source Output #"):
                index = int(line.split("#")[1])
            elif line.startswith("application.process.id") and index is not None:
                streams[index] = int(line.split("=")[1].strip().strip('"'))
        return streams

    def capturing_pids(self):
        """Process ids of the clients that record from a source."""
        return set(self.capture_streams().values())

    def set_echo_volume(self, percent):
        """The loopback's volume: how loud the speakers are in the room."""
        for line in (self.pactl("list", "short", "sink-inputs") or "").splitlines():
            fields = line.split()
            if len(fields) > 3 and "loopback" in fields[3]:
                self.pactl("set-sink-input-volume", fields[0], "%d%%" % percent)
                return True
        return False

    # The microphone.
    def start_feeder(self, echo=None, chunk_seconds=CHUNK_SECONDS):
        self.feeder = Talker(self) if self.room else Feeder(self, echo, chunk_seconds)
        self.feeder.start()

    def say(self, samples_20k):
        self.feeder.say(samples_20k)

    # What was played.
    def start_recorder(self, path):
        self.recorder_start = time.monotonic() - os.path.getsize(path) / 4.0 / MONITOR_RATE \
            if os.path.exists(path) else time.monotonic()
        self.recorder = open(path, "ab")
        self.recorder_proc = subprocess.Popen(
            ["parec", "-d", "spk.monitor", "--raw", "--format=s16le", "--rate=%d" % MONITOR_RATE,
             "--channels=2", "--latency-msec=20"], env=self.env, stdout=self.recorder)

    def played_at(self, sample):
        """The monotonic time the recorder's sample (of one channel) was played."""
        return self.recorder_start + sample / float(MONITOR_RATE)

    def stop_recorder(self):
        if self.recorder is not None:
            self.recorder_proc.terminate()
            self.recorder_proc.wait()
            self.recorder.close()
            self.recorder = None

    def close(self):
        if self.feeder is not None:
            self.feeder.stop()
        self.stop_recorder()
        self.kill()
        shutil.rmtree(self.root, ignore_errors=True)


class Feeder(threading.Thread):
    """Writes the microphone into the pipe in real time: silence, the words given to say,
    and with echo=(delay seconds, gain) what the speakers play, delayed and attenuated
    (a speakers-to-microphone echo). Reopens the pipe when the server comes back."""

    def __init__(self, server, echo, chunk_seconds):
        super().__init__(daemon=True)
        self.server = server
        self.echo = echo
        self.chunk_seconds = chunk_seconds
        self.lock = threading.Lock()
        self.pending = np.zeros((0, MIC_CHANNELS))
        self.running = True
        self.ends = []   # monotonic times at which the words given to say ended

    def say(self, samples_20k):
        with self.lock:
            self.pending = np.concatenate([self.pending, to_mic_format(samples_20k)])

    def stop(self):
        self.running = False
        self.join(5)

    def run(self):
        chunk = int(MIC_RATE * self.chunk_seconds)
        pipe = None
        monitor = None
        next_time = time.monotonic()
        while self.running:
            if pipe is None:
                pipe = self._open_pipe()
                if pipe is None:
                    time.sleep(0.05)
                    next_time = time.monotonic()
                    continue
            if self.echo is not None and (monitor is None or not monitor.is_alive()):
                monitor = Monitor(self.server, self.echo[0])
                monitor.start()
            with self.lock:
                frames = self.pending[:chunk]
                self.pending = self.pending[chunk:]
            out = np.zeros((chunk, MIC_CHANNELS))
            out[:len(frames)] += frames
            if monitor is not None:
                out += monitor.take(chunk) * self.echo[1]
            data = np.clip(np.round(out), -32768, 32767).astype("<i2").tobytes()
            try:
                os.write(pipe, data)
            except OSError:
                os.close(pipe)
                pipe = None
                continue
            if len(frames) and not len(self.pending):
                self.ends.append(time.monotonic() + len(frames) / float(MIC_RATE))
            # Paced by the clock: the pipe source passes on what it reads at once. A late
            # write is caught up with, but not a long wait (a suspended source reads
            # nothing): no microphone delivers the time it was away, in a burst.
            next_time = max(next_time + self.chunk_seconds, time.monotonic() - CATCH_UP_SECONDS)
            time.sleep(max(0.0, next_time - time.monotonic()))
        if pipe is not None:
            os.close(pipe)
        if monitor is not None:
            monitor.stop()

    def _open_pipe(self):
        try:
            pipe = os.open(self.server.fifo, os.O_WRONLY | os.O_NONBLOCK)  # ENXIO: no reader
        except OSError:
            return None
        os.set_blocking(pipe, True)
        return pipe



class Talker:
    """The player in the room: a playback stream into the room sink fed in real time
    with silence and the words given to say, by a process of its own (a thread of the test
    would wait for the interpreter while the test computes, and the stream would run dry);
    a word can be timed to start at a moment of the monotonic clock."""

    def __init__(self, server):
        self.commands = multiprocessing.Queue()
        self.process = multiprocessing.Process(target=talk, args=(server.env, self.commands), daemon=True)

    def start(self):
        self.process.start()

    def say(self, samples_20k):
        self.commands.put((None, np.asarray(samples_20k, dtype=np.float64)))

    def say_at(self, samples_20k, when):
        """The samples heard in the room from the monotonic time when on (or at once)."""
        self.commands.put((when, np.asarray(samples_20k, dtype=np.float64)))

    def stop(self):
        self.commands.put(("stop", None))
        self.process.join(5)
        if self.process.is_alive():
            self.process.kill()


def talk(env, commands):
    """The talker's process: silence and words into the room, paced by the clock."""
    player = subprocess.Popen(
        ["pacat", "--playback", "-d", "room", "--raw", "--format=s16le", "--rate=20000",
         "--channels=1", "--latency-msec=%d" % TALKER_LATENCY_MS], env=env, stdin=subprocess.PIPE)
    # A pipe of one page (0.1 s): what pacat has not taken yet cannot pile up in it, and a
    # write waits for pacat.
    fcntl.fcntl(player.stdin.fileno(), F_SETPIPE_SZ, 4096)
    chunk = int(20000 * CHUNK_SECONDS)
    pending = np.zeros(0)
    written = 0
    start_time = time.monotonic()
    next_time = start_time
    while True:
        while not commands.empty():
            when, samples = commands.get()
            if when == "stop":
                player.kill()
                return
            if when is None:
                pending = np.concatenate([pending, samples])
                continue
            due = int(round((when - TALKER_LATENCY_MS / 1000.0 - start_time) * 20000)) - written
            if due < 0:
                samples = samples[-due:]
            lead = np.zeros(max(0, due - len(pending)))
            pending = np.concatenate([pending[:max(0, due)], lead, samples])
        out = np.zeros(chunk)
        frames = pending[:chunk]
        pending = pending[chunk:]
        out[:len(frames)] = frames
        try:
            player.stdin.write(np.clip(np.round(out), -32768, 32767).astype("<i2").tobytes())
            player.stdin.flush()
        except OSError:
            return
        written += chunk
        # A write that had to wait shows when the stream really plays (it takes sound only
        # as it plays, once started): the clock is set back to that.
        late = time.monotonic() - written / 20000.0 - start_time
        if late > 0:
            start_time += late
            next_time += late
        next_time += CHUNK_SECONDS
        time.sleep(max(0.0, next_time - time.monotonic()))


class Monitor(threading.Thread):
    """What the speakers play, as it comes, held back by a delay."""

    LATE_SECONDS = 0.1   # more than this behind the feed, the oldest sound is dropped

    def __init__(self, server, delay_seconds):
        super().__init__(daemon=True)
        self.delay = int(delay_seconds * MIC_RATE)
        self.lock = threading.Lock()
        self.frames = np.zeros((self.delay, MIC_CHANNELS))
        self.process = subprocess.Popen(
            ["parec", "-d", "spk.monitor", "--raw", "--format=s16le", "--rate=%d" % MIC_RATE,
             "--channels=2", "--latency-msec=10"], env=server.env, stdout=subprocess.PIPE)

    def run(self):
        while True:
            data = self.process.stdout.read1(4096)
            if not data:
                return
            played = np.frombuffer(data[: len(data) // 4 * 4], "<i2").reshape(-1, 2)
            with self.lock:
                self.frames = np.concatenate([self.frames, played])
                excess = len(self.frames) - self.delay - int(self.LATE_SECONDS * MIC_RATE)
                if excess > 0:
                    self.frames = self.frames[excess:]

    def take(self, count):
        out = np.zeros((count, MIC_CHANNELS))
        with self.lock:
            got = self.frames[:count]
            self.frames = self.frames[count:]
        out[:len(got)] = got
        return out

    def stop(self):
        self.process.kill()
        self.process.wait()
