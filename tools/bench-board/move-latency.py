#!/usr/bin/python3
"""Times what a player waits for: from a key press or a mouse click on a tile beside the gap
to the first changed pixel of the board on the screen, on the real program under an X
server. Starts a game with the first built-in picture, then alternates arrow keys and clicks
on the tile that just moved; prints the median and the spread of both.

usage: move-latency.py PIROLDA [TRIALS]   (default 30 of each; DISPLAY must be set)"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

START_SECONDS = 10.0
STEP_SECONDS = 1.5      # a state change with its prompt and its redraw
SHUFFLE_SECONDS = 3.5   # the shuffle's two one-second looks and its moves
SETTLE_SECONDS = 0.6    # a slide ends and the board rests
CHANGE_SECONDS = 1.0    # no change within this: the move was not taken


class Game:
    def __init__(self, pirolda, work):
        mic = os.path.join(work, "microphone.raw")
        with open(mic, "wb") as f:
            f.write(bytes(40000))
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILEIN=mic,
                   SDL_DISKAUDIOFILE=os.path.join(work, "speaker.raw"))
        self.process = subprocess.Popen([pirolda], cwd=work, env=env)
        self.display = display.Display()
        self.window = self.wait_window()

    def wait_window(self):
        end = time.time() + START_SECONDS
        atom = self.display.intern_atom("_NET_WM_PID")
        while time.time() < end:
            for window in self.display.screen().root.query_tree().children:
                try:
                    pid = window.get_full_property(atom, X.AnyPropertyType)
                    if (pid is not None and pid.value[0] == self.process.pid and
                            window.get_wm_name() == "Pirolda" and
                            window.get_attributes().map_state == X.IsViewable and
                            window.get_geometry().width > 10):
                        return window
                except Exception:
                    continue
            time.sleep(0.05)
        self.process.kill()
        raise SystemExit("no window within %d s" % START_SECONDS)

    def image(self):
        g = self.window.get_geometry()
        return g.width, self.window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xffffffff).data

    def key(self, name):
        subprocess.run(["xdotool", "key", name], check=True)

    def press_key(self, name):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.sync()

    def click(self, x, y):
        origin = self.window.translate_coords(self.display.screen().root, 0, 0)
        xtest.fake_input(self.display, X.MotionNotify, x=x - origin.x, y=y - origin.y)
        xtest.fake_input(self.display, X.ButtonPress, 1)
        xtest.fake_input(self.display, X.ButtonRelease, 1)
        self.display.sync()

    # Milliseconds from the action to the first changed pixel, and the image before it;
    # None when nothing changes.
    def time_to_change(self, action):
        width, before = self.image()
        start = time.perf_counter()
        action()
        while time.perf_counter() - start < CHANGE_SECONDS:
            _, now = self.image()
            if now != before:
                return (time.perf_counter() - start) * 1000.0, width, before
        return None, width, before


def changed_box(width, before, after):
    """The bounding box (left, top, right, bottom) of the pixels that differ."""
    rows = [y for y in range(len(before) // (4 * width))
            if before[4 * width * y:4 * width * (y + 1)] != after[4 * width * y:4 * width * (y + 1)]]
    columns = [x for x in range(width)
               if any(before[4 * (width * y + x):4 * (width * y + x) + 4] !=
                      after[4 * (width * y + x):4 * (width * y + x) + 4] for y in rows[::4])]
    return columns[0], rows[0], columns[-1], rows[-1]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    keys, clicks = [], []
    with tempfile.TemporaryDirectory() as work:
        game = Game(sys.argv[1], work)
        try:
            time.sleep(STEP_SECONDS)
            game.key("i")          # the terms
            time.sleep(STEP_SECONDS)
            game.key("Return")     # the first built-in picture
            time.sleep(2 * STEP_SECONDS)
            game.key("i")          # the shuffle
            time.sleep(SHUFFLE_SECONDS)
            directions = ["Left", "Right", "Up", "Down"]
            while len(keys) < trials:
                ms = None
                for name in directions:
                    ms, width, before = game.time_to_change(lambda: game.press_key(name))
                    if ms is not None:
                        break
                if ms is None:
                    raise SystemExit("no arrow key moves a tile")
                keys.append(ms)
                time.sleep(SETTLE_SECONDS)
                # The tile that moved lies beside the gap: clicked, it slides back.
                _, after = game.image()
                left, top, right, bottom = changed_box(width, before, after)
                wide = right - left > bottom - top
                halves = [((left + right) // 2 - (right - left) // 4, (top + bottom) // 2),
                          ((left + right) // 2 + (right - left) // 4, (top + bottom) // 2)] if wide else \
                         [((left + right) // 2, (top + bottom) // 2 - (bottom - top) // 4),
                          ((left + right) // 2, (top + bottom) // 2 + (bottom - top) // 4)]
                for x, y in halves:
                    ms, _, _ = game.time_to_change(lambda: game.click(x, y))
                    if ms is not None:
                        clicks.append(ms)
                        break
                time.sleep(SETTLE_SECONDS)
        finally:
            game.process.terminate()
            game.process.wait(10)
    for name, values in (("key", keys), ("click", clicks)):
        if values:
            print("%s to the first changed pixel: median %.1f ms, min %.1f, max %.1f (%d trials)" %
                  (name, statistics.median(values), min(values), max(values), len(values)))


if __name__ == "__main__":
    main()
