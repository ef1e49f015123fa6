#!/usr/bin/python3
"""Start-up listening: starts the pirolda executable STARTS times on a private PulseAudio
server (one server for all starts, as on a desktop) and prints, for each start, the
seconds from its window's first map to the appearance of its capture stream on the
server (a source output whose application.process.id is the game's), then "N of STARTS
within 0.5 s". A stream that opens before the map counts as at once. Run under an X
server of its own (tests/support/run-in-xvfb.sh). With --sink-suspended the server's
sink is suspended, so that any use of the output hangs until it resumes.

usage: bench_listen.py PIROLDA [STARTS] [--sink-suspended]"""

import os
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, display

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
import sound_server  # noqa: E402

BOUND_SECONDS = 0.5    # listening this soon after the first map
WATCH_SECONDS = 6.0    # a start is watched this long after its map
START_SECONDS = 30.0   # until the window maps, on a loaded machine
TITLE = "Pirolda"


class MapWatch(threading.Thread):
    """The monotonic time at which a top-level window of the title first maps."""

    def __init__(self):
        super().__init__(daemon=True)
        self.display = display.Display()
        self.display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self.mapped = None
        self.running = True

    def run(self):
        while self.running and self.mapped is None:
            event = self.display.next_event()
            if event.type != X.MapNotify:
                continue
            try:
                if event.window.get_wm_name() == TITLE:
                    self.mapped = time.monotonic()
            except Exception:  # a window that went away meanwhile
                pass


class StreamWatch(threading.Thread):
    """The monotonic times at which the server's new source outputs appeared."""

    def __init__(self, server):
        super().__init__(daemon=True)
        self.process = subprocess.Popen(["pactl", "subscribe"], env=server.env,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self.appeared = {}

    def run(self):
        for line in self.process.stdout:
            if "'new' on source-output #" in line:
                self.appeared[int(line.rsplit("#", 1)[1])] = time.monotonic()

    def stop(self):
        self.process.kill()
        self.process.wait()


def one_start(pirolda, server, streams, work):
    maps = MapWatch()
    maps.start()
    launched = time.monotonic()
    game = subprocess.Popen([pirolda], cwd=work, env=server.env, stderr=subprocess.DEVNULL)
    try:
        until = launched + START_SECONDS
        while maps.mapped is None and time.monotonic() < until:
            time.sleep(0.01)
        if maps.mapped is None:
            return None, None
        capture = None
        while capture is None and time.monotonic() < maps.mapped + WATCH_SECONDS:
            for index, pid in server.capture_streams().items():
                if pid == game.pid and index in streams.appeared:
                    capture = streams.appeared[index]
            time.sleep(0.05)
        return maps.mapped - launched, None if capture is None else capture - maps.mapped
    finally:
        maps.running = False
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if not args or len(args) > 2:
        print(__doc__, file=sys.stderr)
        return 2
    pirolda = os.path.abspath(args[0])
    starts = int(args[1]) if len(args) > 1 else 20
    server = sound_server.SoundServer()
    work = tempfile.mkdtemp(prefix="pirolda-listen-")
    within = 0
    try:
        server.start()
        server.start_feeder()
        if "--sink-suspended" in sys.argv:
            server.pactl("suspend-sink", "spk", "1")
        streams = StreamWatch(server)
        streams.start()
        for n in range(1, starts + 1):
            mapped, capture = one_start(pirolda, server, streams, work)
            if mapped is None:
                print("start %2d: no window within %.0f s" % (n, START_SECONDS))
                continue
            if capture is None:
                print("start %2d: mapped %.2f s after launch, no capture within %.0f s" %
                      (n, mapped, WATCH_SECONDS))
                continue
            capture = max(0.0, capture)
            within += capture <= BOUND_SECONDS
            print("start %2d: mapped %.2f s after launch, capture %.2f s after the map" %
                  (n, mapped, capture), flush=True)
            time.sleep(0.5)
        streams.stop()
    finally:
        server.close()
    print("%d of %d within %.1f s" % (within, starts, BOUND_SECONDS))
    return 0 if within == starts else 1


if __name__ == "__main__":
    sys.exit(main())
