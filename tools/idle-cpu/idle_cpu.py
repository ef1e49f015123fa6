#!/usr/bin/python3
"""Idle CPU on the board, beside a peer puzzle in the same run: pirolda listening to a
microphone (a private PulseAudio server whose pipe source is fed silence in real time)
with a shuffled picture on its board, and gnome-taquin (under dbus-run-session) on the
same X server, each measured over the same SECONDS. Prints each program's CPU time as a
share of one core.

The pipe source hands on the feed in the pieces it is written in, whatever latency its
client asks for; CHUNK_MS (default 10) sets them. A microphone that honours the 128 ms
the game asks for is modelled by 128.

usage: tests/support/run-in-xvfb.sh tools/idle-cpu/idle_cpu.py BUILD_DIR [SECONDS [CHUNK_MS]]"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
import sound_server  # noqa: E402

START_SECONDS = 20.0   # until a window is up
STEP_SECONDS = 1.5     # a state change with its prompt and its redraw
SETTLE_SECONDS = 8.0   # the shuffle's slides have ended and the output has closed
TICKS = os.sysconf("SC_CLK_TCK")
PEER = "/usr/games/gnome-taquin"   # Debian installs its games there, off the PATH


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS   # utime + stime


def window_of(pid, name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                            name], capture_output=True, text=True)
    return found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None


def wait_window(pid, name):
    until = time.monotonic() + START_SECONDS
    while time.monotonic() < until:
        window = window_of(pid, name)
        if window is not None:
            return window
        time.sleep(0.1)
    raise SystemExit("no %s window" % name)


def descendant_named(root, name):
    """The first process below root whose command name is name, or None."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                text = f.read()
        except OSError:
            continue
        comm = text[text.index("(") + 1:text.rindex(")")]
        parent = int(text.rsplit(")", 1)[1].split()[1])
        children.setdefault(parent, []).append((int(entry), comm))
    todo = [root]
    while todo:
        for pid, comm in children.get(todo.pop(), []):
            if comm == name:
                return pid
            todo.append(pid)
    return None


def key(window, name):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    subprocess.run(["xdotool", "key", name], check=True)


def main():
    if len(sys.argv) not in (2, 3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    pirolda = os.path.join(os.path.abspath(sys.argv[1]), "pirolda")
    seconds = float(sys.argv[2]) if len(sys.argv) >= 3 else 60.0
    chunk_ms = float(sys.argv[3]) if len(sys.argv) == 4 else 10.0
    if not os.access(PEER, os.X_OK):
        setup = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                             "setup-debian.sh")
        subprocess.run([setup, "gnome-taquin", "dbus-bin"], check=True)
    server = sound_server.SoundServer()
    work = tempfile.mkdtemp(prefix="pirolda-idle-")
    processes = []
    try:
        server.start()
        server.start_feeder(chunk_seconds=chunk_ms / 1000.0)
        game = subprocess.Popen([pirolda], cwd=work, env=server.env, stderr=subprocess.DEVNULL)
        processes.append(game)
        window = wait_window(game.pid, "^Pirolda$")
        for name in ("i", "Return", "i"):   # terms accepted, first picture, shuffled
            time.sleep(STEP_SECONDS)
            key(window, name)
        peer_env = dict(os.environ, GSETTINGS_BACKEND="memory")
        session = subprocess.Popen(["dbus-run-session", "--", PEER], cwd=work,
                                   env=peer_env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        processes.append(session)
        until = time.monotonic() + START_SECONDS
        peer = None
        while peer is None and time.monotonic() < until:
            peer = descendant_named(session.pid, "gnome-taquin")
            time.sleep(0.1)
        if peer is None:
            raise SystemExit("gnome-taquin did not start")
        wait_window(peer, "Taquin")
        time.sleep(SETTLE_SECONDS)
        before = (cpu_seconds(game.pid), cpu_seconds(peer), time.monotonic())
        time.sleep(seconds)
        after = (cpu_seconds(game.pid), cpu_seconds(peer), time.monotonic())
        wall = after[2] - before[2]
        listening = game.pid in server.capturing_pids()
        print("idle CPU over %.0f s: pirolda on the board %.2f%% of a core (%s, microphone "
              "fed in %.0f ms pieces), gnome-taquin %.2f%% of a core"
              % (wall, 100 * (after[0] - before[0]) / wall,
                 "listening" if listening else "NOT listening", chunk_ms,
                 100 * (after[1] - before[1]) / wall))
    finally:
        for process in processes:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
