"""Watches a game's start: when its window first maps (an X MapNotify of a top-level
window of its title) and when its capture stream appears on a sound server."""

import subprocess
import threading
import time

from Xlib import X, display


class MapWatch(threading.Thread):
    """The monotonic time at which a top-level window of the title first maps; started at
    once, before the program is."""

    def __init__(self, title):
        super().__init__(daemon=True)
        self.title = title
        self.display = display.Display()
        self.display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self.mapped = None
        self.running = True
        self.start()

    def run(self):
        while self.running and self.mapped is None:
            event = self.display.next_event()
            if event.type != X.MapNotify:
                continue
            try:
                if event.window.get_wm_name() == self.title:
                    self.mapped = time.monotonic()
            except Exception:  # a window that went away meanwhile
                pass

    def stop(self):
        self.running = False


class StreamWatch(threading.Thread):
    """The monotonic times at which the server's new source outputs appeared, by index."""

    def __init__(self, server):
        super().__init__(daemon=True)
        self.process = subprocess.Popen(["pactl", "subscribe"], env=server.env,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self.appeared = {}
        self.start()

    def run(self):
        for line in self.process.stdout:
            if "'new' on source-output #" in line:
                self.appeared[int(line.rsplit("#", 1)[1])] = time.monotonic()

    def stop(self):
        self.process.kill()
        self.process.wait()


def capture_after_map(server, streams, maps, game, launched, start_seconds, watch_seconds):
    """(seconds from the launch to the map, seconds from the map to the game's capture
    stream); the first None when no window mapped within start_seconds, the second when no
    stream appeared within watch_seconds of the map."""
    until = launched + start_seconds
    while maps.mapped is None and time.monotonic() < until:
        time.sleep(0.01)
    if maps.mapped is None:
        return None, None
    while time.monotonic() < maps.mapped + watch_seconds:
        for index, pid in server.capture_streams().items():
            if pid == game.pid and index in streams.appeared:
                return maps.mapped - launched, streams.appeared[index] - maps.mapped
        time.sleep(0.05)
    return maps.mapped - launched, None
