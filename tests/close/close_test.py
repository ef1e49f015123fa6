#!/usr/bin/python3
"""Black-box test of how the pirolda executable ends under X: a window manager's close (a
WM_DELETE_WINDOW client message), SIGTERM and SIGINT each end it with status 0 within
3 s, idle, in mid-slide, with the help window open and while a page of large pictures
loads; a second close request never crashes it; its window offers the close function;
its window destroyed by another client ends it.

usage: close_test.py CASE PIROLDA

CASE is ROAD-SITUATION (ROAD: delete, sigterm, sigint; SITUATION: idle, mid-slide, help,
loading) or one of the named cases below. SDL's disk driver is the microphone (silence)
and the speaker."""

import os
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, protocol

ROADS = ("delete", "sigterm", "sigint")
SITUATIONS = ("idle", "mid-slide", "help", "loading")
EXIT_SECONDS = 3.0      # from the close request to the end of the process
START_SECONDS = 10.0    # until the window is on the screen
STEP_SECONDS = 1.5      # a state change with its prompt and its redraw
SHUFFLE_SECONDS = 3.0   # the shuffle's two one-second looks and the first move
LARGE_PICTURES = 12
LARGE_PICTURE_SIZE = "3000x2000"
MWM_HINTS_FUNCTIONS = 1
MWM_FUNC_CLOSE = 0x20


class Game:
    """One run of the program in a working directory of its own."""

    def __init__(self, pirolda, work):
        mic = os.path.join(work, "microphone.raw")
        with open(mic, "wb") as f:
            f.write(bytes(40000))  # one second of silence; the driver goes on with silence
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILEIN=mic,
                   SDL_DISKAUDIOFILE=os.path.join(work, "speaker.raw"))
        self.process = subprocess.Popen([pirolda], cwd=work, env=env)
        self.display = display.Display()
        self.requested = None
        self.window = self.wait_window("Pirolda")
        if self.window is None:
            self.process.kill()
            raise SystemExit("FAILED: no window within %d s" % START_SECONDS)

    def atom(self, name):
        return self.display.intern_atom(name)

    def windows(self, window=None):
        window = window or self.display.screen().root
        yield window
        for child in window.query_tree().children:
            yield from self.windows(child)

    # The program's own mapped window of that title (GTK also makes a hidden 10 x 10 one).
    def find_window(self, title):
        for window in self.windows():
            try:
                pid = window.get_full_property(self.atom("_NET_WM_PID"), X.AnyPropertyType)
                if pid is None or pid.value[0] != self.process.pid:
                    continue
                if (window.get_wm_name() == title and
                        window.get_attributes().map_state == X.IsViewable and
                        window.get_geometry().width > 10):
                    return window
            except Exception:  # a window that went away meanwhile
                continue
        return None

    def wait_window(self, title, seconds=START_SECONDS):
        end = time.time() + seconds
        while time.time() < end:
            window = self.find_window(title)
            if window is not None:
                return window
            time.sleep(0.05)
        return None

    def wait_frame_size_change(self, seconds):
        before = self.window.get_geometry()
        end = time.time() + seconds
        while time.time() < end:
            now = self.window.get_geometry()
            if (now.width, now.height) != (before.width, before.height):
                return True
            time.sleep(0.05)
        return False

    def key(self, name):
        subprocess.run(["xdotool", "key", name], check=True)

    def close(self, road):
        self.requested = time.time()
        if road == "delete":
            event = protocol.event.ClientMessage(
                window=self.window, client_type=self.atom("WM_PROTOCOLS"),
                data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
            self.window.send_event(event)
            self.display.flush()
        elif road == "destroy":
            self.window.destroy()
            self.display.sync()
        else:
            self.process.send_signal(signal.SIGTERM if road == "sigterm" else signal.SIGINT)

    # True when the program ended with status 0 within EXIT_SECONDS of the last request.
    def ends_well(self):
        try:
            status = self.process.wait(timeout=EXIT_SECONDS + self.requested - time.time())
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            print("FAILED: still running %.1f s after the close request" % EXIT_SECONDS)
            return False
        print("exit status %d after %.2f s" % (status, time.time() - self.requested))
        if status != 0:
            print("FAILED: exit status %d" % status)
        return status == 0


def make_large_pictures(work):
    first = os.path.join(work, "photo01.jpg")
    # A small plasma enlarged: photo-like content, made in a fraction of a second.
    subprocess.run(["convert", "-size", "400x300", "plasma:fractal", "-resize",
                    LARGE_PICTURE_SIZE + "!", "-quality", "90", first], check=True)
    for i in range(2, LARGE_PICTURES + 1):
        os.link(first, os.path.join(work, "photo%02d.jpg" % i))


def enter_situation(game, situation):
    time.sleep(STEP_SECONDS)
    if situation == "help":
        game.key("s")
        if game.wait_window("Pirolda Súgó") is None:
            raise SystemExit("FAILED: the help window did not open")
    elif situation == "loading":
        game.key("i")  # accepts the terms: the picture choice loads its first page
        time.sleep(0.1)
    elif situation == "mid-slide":
        game.key("i")
        time.sleep(STEP_SECONDS)
        game.key("Return")  # the first built-in picture
        if not game.wait_frame_size_change(START_SECONDS):
            raise SystemExit("FAILED: the game did not start")
        time.sleep(STEP_SECONDS)
        game.key("i")  # shuffles, then the tiles slide on the arrow keys
        time.sleep(SHUFFLE_SECONDS)
        for key in ("Left", "Up", "Right", "Down"):
            game.key(key)
        time.sleep(0.1)


def road_in_situation(pirolda, road, situation):
    with tempfile.TemporaryDirectory() as work:
        if situation == "loading":
            make_large_pictures(work)
        game = Game(pirolda, work)
        enter_situation(game, situation)
        game.close(road)
        return game.ends_well()


def closes_twice(pirolda, first, gap, second):
    with tempfile.TemporaryDirectory() as work:
        game = Game(pirolda, work)
        time.sleep(STEP_SECONDS)
        game.close(first)
        time.sleep(gap)
        game.close(second)
        return game.ends_well()


# The confirmed "kilépés, igen" closes the frame; a window manager's close follows.
def closes_after_goodbye(pirolda, gap):
    with tempfile.TemporaryDirectory() as work:
        game = Game(pirolda, work)
        time.sleep(STEP_SECONDS)
        game.key("i")
        time.sleep(STEP_SECONDS)
        game.key("k")
        time.sleep(STEP_SECONDS)
        game.key("i")
        time.sleep(gap)
        game.close("delete")
        return game.ends_well()


def offers_close_function(pirolda):
    with tempfile.TemporaryDirectory() as work:
        game = Game(pirolda, work)
        hints = game.window.get_full_property(game.atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
        ok = hints is not None and bool(hints.value[0] & MWM_HINTS_FUNCTIONS) and \
            bool(hints.value[1] & MWM_FUNC_CLOSE)
        print("_MOTIF_WM_HINTS %s" % (list(hints.value) if hints is not None else None))
        if not ok:
            print("FAILED: the window manager is not allowed to close the window")
        game.close("delete")
        return game.ends_well() and ok


def destroyed_from_outside(pirolda):
    with tempfile.TemporaryDirectory() as work:
        game = Game(pirolda, work)
        time.sleep(STEP_SECONDS)
        game.close("destroy")
        return game.ends_well()


CASES = {
    "twice-delete-at-once": lambda p: closes_twice(p, "delete", 0.05, "delete"),
    "twice-delete-mid-wait": lambda p: closes_twice(p, "delete", 1.5, "delete"),
    "sigterm-then-delete": lambda p: closes_twice(p, "sigterm", 0.5, "delete"),
    "delete-then-sigint": lambda p: closes_twice(p, "delete", 0.5, "sigint"),
    "delete-after-goodbye": lambda p: closes_after_goodbye(p, 0.3),
    "close-function": offers_close_function,
    "destroyed-from-outside": destroyed_from_outside,
}
for _road in ROADS:
    for _situation in SITUATIONS:
        CASES["%s-%s" % (_road, _situation)] = (
            lambda p, r=_road, s=_situation: road_in_situation(p, r, s))


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        print("cases: %s" % " ".join(sorted(CASES)), file=sys.stderr)
        return 2
    return 0 if CASES[sys.argv[1]](os.path.abspath(sys.argv[2])) else 1


if __name__ == "__main__":
    sys.exit(main())
