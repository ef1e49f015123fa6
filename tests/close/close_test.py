#!/usr/bin/python3
"""Black-box test of how the pirolda executable ends under X: a window manager's close (a
WM_DELETE_WINDOW client message), SIGTERM, SIGINT and the loss of its window to another
client each end it with status 0 within 3 s, and take its window off the screen at
once: idle, while tiles slide, with the help window open and while a page of large
pictures loads (each seen under way when the close is sent); a signal sent while the
toolkit starts up waits for the frame; a second close request never crashes it; its
window offers the close function.

usage: close_test.py CASE PIROLDA

CASE is ROAD-SITUATION (ROAD: delete, sigterm, sigint, destroy; SITUATION: idle,
mid-slide, help, loading), random-SEED (a window manager's close at a time from 0 to
RANDOM_CLOSE_SECONDS after the window first maps, while keys drive the game, both drawn
from SEED; run under a window manager) or one of the named cases below. SDL's disk driver
is the microphone (silence) and the speaker."""

import os
import random
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "desktop"))
import sound_server  # noqa: E402

from Xlib import X, display, protocol
from Xlib.ext import xfixes  # noqa: F401 (adds the cursor requests to the display)

ROADS = ("delete", "sigterm", "sigint", "destroy")
SITUATIONS = ("idle", "mid-slide", "help", "loading")
# From the close request to the end of the process: the program waits up to 2 s for a
# prompt that plays; the rest is for a loaded machine.
EXIT_SECONDS = 6.0
OFF_SCREEN_SECONDS = 1.5  # from the close request until the window is off the screen
START_SECONDS = 10.0    # until the window is on the screen
STEP_SECONDS = 1.5      # a state change with its prompt and its redraw
SHUFFLE_SECONDS = 3.0   # the shuffle's two one-second looks and the first move
UNDER_WAY_SECONDS = 5.0  # until a page fill is seen under way
SLIDE_ATTEMPTS = 20     # arrow keys, one a second, until a tile is seen sliding
# PNG: every pixel must be inflated whatever size the thumbnail needs, so a page of them
# loads for seconds (the close must cut it short).
LARGE_PICTURES = 12
LARGE_PICTURE_SIZE = "3000x2000"
POINTER_IN_WINDOW = (40, 150)  # over the board view, from the window's top left corner
MWM_HINTS_FUNCTIONS = 1
MWM_FUNC_CLOSE = 0x20
RANDOM_CLOSE_SECONDS = 10.0  # a random close comes this long after the first map at most
# A close that leaves the window on the screen and the program running this long has been
# ignored (an honoured one ends it within about 2.3 s: the prompt's 2 s and the devices).
IGNORED_SECONDS = 3.0
SOURCE_USER = 2  # _NET_CLOSE_WINDOW's source indication: a pager, for the user


class Game:
    """One run of the program in a working directory of its own."""

    # env: the environment of a sound server to play and record on, or None for SDL's
    # disk driver.
    def __init__(self, pirolda, work, wait=True, env=None):
        if env is None:
            mic = os.path.join(work, "microphone.raw")
            with open(mic, "wb") as f:
                f.write(bytes(40000))  # one second of silence; the driver goes on with silence
            env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILEIN=mic,
                       SDL_DISKAUDIOFILE=os.path.join(work, "speaker.raw"))
        self.process = subprocess.Popen([pirolda], cwd=work, env=env)
        self.display = display.Display()
        self.display.xfixes_query_version()  # before any other cursor request
        self.requested = None
        self.off_screen = None  # seconds from the last request until the window left the screen
        self.window = None
        if wait:
            self.window = self.wait_window("Pirolda")
            if self.window is None:
                self.process.kill()
                raise SystemExit("FAILED: no window within %d s" % START_SECONDS)

    # True once the process has a socket open: the toolkit has begun its start-up (its
    # connection to the X server), well before there is a frame.
    def wait_toolkit_start(self, seconds=START_SECONDS):
        fds = "/proc/%d/fd" % self.process.pid
        end = time.time() + seconds
        while time.time() < end:
            try:
                if any(os.readlink(os.path.join(fds, fd)).startswith("socket:")
                       for fd in os.listdir(fds)):
                    return True
            except OSError:  # a descriptor closed meanwhile, or the process gone
                pass
            time.sleep(0.001)
        return False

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
        self.off_screen = None
        if road == "delete":
            event = protocol.event.ClientMessage(
                window=self.window, client_type=self.atom("WM_PROTOCOLS"),
                data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
            self.window.send_event(event)
            self.display.flush()
        elif road == "wm":
            # Asks the window manager, as its close box or Alt-F4 does.
            root = self.display.screen().root
            event = protocol.event.ClientMessage(
                window=self.window, client_type=self.atom("_NET_CLOSE_WINDOW"),
                data=(32, [X.CurrentTime, SOURCE_USER, 0, 0, 0]))
            root.send_event(event, event_mask=X.SubstructureRedirectMask |
                            X.SubstructureNotifyMask)
            self.display.flush()
        elif road == "destroy":
            self.window.destroy()
            self.display.sync()
        else:
            self.process.send_signal(signal.SIGTERM if road == "sigterm" else signal.SIGINT)

    def on_screen(self):
        try:
            return self.window.get_attributes().map_state == X.IsViewable
        except Exception:  # destroyed
            return False

    # Watches the program until it ends or SECONDS after the last request have passed,
    # noting when its window left the screen; its exit status, or None while it runs.
    def watch(self, seconds):
        status = self.process.poll()
        while status is None and time.time() < self.requested + seconds:
            if self.off_screen is None and not self.on_screen():
                self.off_screen = time.time() - self.requested
            status = self.process.poll()
            time.sleep(0.01)
        return status

    # True while the program runs with its window on the screen IGNORED_SECONDS after the
    # last request (it may still end later on its own).
    def ignored_close(self):
        return self.watch(IGNORED_SECONDS) is None and self.off_screen is None

    # True when the program ended with status 0 within EXIT_SECONDS of the last request,
    # its window off the screen within OFF_SCREEN_SECONDS.
    def ends_well(self):
        status = self.watch(EXIT_SECONDS)
        if status is None:
            self.process.kill()
            self.process.wait()
            print("FAILED: still running %.1f s after the close request" % EXIT_SECONDS)
            return False
        ended = time.time() - self.requested
        off_screen = ended if self.off_screen is None else self.off_screen
        print("exit status %d after %.2f s, off the screen after %.2f s" %
              (status, ended, off_screen))
        if status != 0:
            print("FAILED: exit status %d" % status)
        if off_screen > OFF_SCREEN_SECONDS:
            print("FAILED: the window stayed on the screen %.1f s after the close request" %
                  OFF_SCREEN_SECONDS)
        return status == 0 and off_screen <= OFF_SCREEN_SECONDS

    # What the pointer shows; the busy cursor differs from the idle one.
    def cursor(self):
        image = self.display.xfixes_get_cursor_image(self.display.screen().root)
        return (image.width, image.height, image.xhot, image.yhot, tuple(image.cursor_image))

    def pointer_into_window(self):
        origin = self.window.translate_coords(self.display.screen().root, 0, 0)
        x, y = -origin.x + POINTER_IN_WINDOW[0], -origin.y + POINTER_IN_WINDOW[1]
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)

    # The pixels of the window's lower part (the board view's).
    def board_pixels(self):
        geometry = self.window.get_geometry()
        top = geometry.height // 5
        return self.window.get_image(0, top, geometry.width, geometry.height - top,
                                     X.ZPixmap, 0xffffffff).data

    # Until holds() (False when UNDER_WAY_SECONDS pass first).
    def wait_until(self, holds, seconds=UNDER_WAY_SECONDS):
        end = time.time() + seconds
        while time.time() < end:
            if holds():
                return True
            time.sleep(0.01)
        return False

    # Until two looks 20 ms apart find the board moving.
    def wait_slide(self, seconds):
        def moving():
            before = self.board_pixels()
            time.sleep(0.02)
            return self.board_pixels() != before
        return self.wait_until(moving, seconds)


def make_large_pictures(work):
    first = os.path.join(work, "photo01.png")
    # A small plasma enlarged: photo-like content, made in a fraction of a second.
    subprocess.run(["convert", "-size", "400x300", "plasma:fractal", "-resize",
                    LARGE_PICTURE_SIZE + "!", first], check=True)
    for i in range(2, LARGE_PICTURES + 1):
        os.link(first, os.path.join(work, "photo%02d.png" % i))


def enter_situation(game, situation):
    time.sleep(STEP_SECONDS)
    if situation == "help":
        game.key("s")
        if game.wait_window("Pirolda Súgó") is None:
            raise SystemExit("FAILED: the help window did not open")
    elif situation == "loading":
        game.pointer_into_window()
        time.sleep(0.2)
        idle = game.cursor()
        game.key("i")  # accepts the terms: the picture choice loads its first page
        if not game.wait_until(lambda: game.cursor() != idle):
            raise SystemExit("FAILED: no page fill seen (no busy cursor)")
    elif situation == "mid-slide":
        game.pointer_into_window()
        time.sleep(0.2)
        idle = game.cursor()
        game.key("i")
        # The choice takes no keys while its first page loads (the busy cursor).
        game.wait_until(lambda: game.cursor() != idle, 2.0)
        if not game.wait_until(lambda: game.cursor() == idle, START_SECONDS):
            raise SystemExit("FAILED: the picture choice did not load")
        game.key("Return")  # the first built-in picture
        if not game.wait_frame_size_change(START_SECONDS):
            raise SystemExit("FAILED: the game did not start")
        time.sleep(STEP_SECONDS)
        game.key("i")  # shuffles, then the tiles slide on the arrow keys
        time.sleep(SHUFFLE_SECONDS)
        # Keys are ignored until the shuffle ends, and a move may find no tile to move.
        for attempt in range(SLIDE_ATTEMPTS):
            game.key(("Left", "Up", "Right", "Down")[attempt % 4])
            if game.wait_slide(1.0):
                return
        raise SystemExit("FAILED: no tile seen sliding")


# Keys that take the game somewhere, at seconds after the first map: nowhere (the terms
# page), into the help window, or on through the picture choice (its page loads), the
# chosen picture and the shuffle into play.
def random_key_plan(rng):
    plan = rng.choice(("terms", "help", "play"))
    if plan == "terms":
        return plan, []
    at = rng.uniform(0.2, 2.0)
    if plan == "help":
        return plan, [(at, "s")]
    keys = [(at, "i")]
    at += rng.uniform(0.8, 2.5)
    keys.append((at, "Return"))
    at += rng.uniform(0.8, 2.0)
    keys.append((at, "i"))
    while at < RANDOM_CLOSE_SECONDS:
        at += rng.uniform(0.2, 0.8)
        keys.append((at, rng.choice(("Left", "Up", "Right", "Down"))))
    return plan, keys


def sleep_until(moment):
    time.sleep(max(0.0, moment - time.time()))


# With PIROLDA_CLOSE_SOUND=pulse the game plays and records on a private PulseAudio
# server (its microphone fed silence in real time) instead of SDL's disk driver.
def closes_at_random_time(pirolda, seed):
    if os.environ.get("PIROLDA_CLOSE_SOUND") != "pulse":
        return closes_at_random_time_with(pirolda, seed, None)
    server = sound_server.SoundServer()
    try:
        server.start()
        server.start_feeder()
        return closes_at_random_time_with(pirolda, seed, server.env)
    finally:
        server.close()


def closes_at_random_time_with(pirolda, seed, env):
    rng = random.Random(seed)
    delay = rng.uniform(0.0, RANDOM_CLOSE_SECONDS)
    plan, keys = random_key_plan(rng)
    with tempfile.TemporaryDirectory() as work:
        game = Game(pirolda, work, env=env)
        mapped = time.time()
        for at, key in keys:
            if at >= delay:
                break
            sleep_until(mapped + at)
            game.key(key)
        sleep_until(mapped + delay)
        game.close("wm")
        print("seed %d: %s, closed %.2f s after the first map" % (seed, plan, delay))
        if game.ignored_close():
            print("IGNORED: the window is on the screen and the program runs %.1f s after the "
                  "close" % IGNORED_SECONDS)
            game.close("wm")  # so that the run ends as for the player's second try
            game.ends_well()
            return False
        return game.ends_well()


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


# A signal while the toolkit starts, the delay after its first connection: the program
# still starts, shows its frame and ends as for a signal sent later.
def signal_at_start(pirolda, road, delay):
    with tempfile.TemporaryDirectory() as work:
        game = Game(pirolda, work, wait=False)
        if not game.wait_toolkit_start():
            game.process.kill()
            raise SystemExit("FAILED: the toolkit did not start")
        time.sleep(delay)
        game.close(road)
        try:
            status = game.process.wait(timeout=START_SECONDS + EXIT_SECONDS)
        except subprocess.TimeoutExpired:
            game.process.kill()
            game.process.wait()
            print("FAILED: still running %.1f s after the signal" % (START_SECONDS + EXIT_SECONDS))
            return False
        print("exit status %d after %.2f s" % (status, time.time() - game.requested))
        if status != 0:
            print("FAILED: exit status %d" % status)
        return status == 0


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


CASES = {
    "twice-delete-at-once": lambda p: closes_twice(p, "delete", 0.05, "delete"),
    "twice-delete-mid-wait": lambda p: closes_twice(p, "delete", 1.5, "delete"),
    "sigterm-then-delete": lambda p: closes_twice(p, "sigterm", 0.5, "delete"),
    "sigint-then-delete-at-once": lambda p: closes_twice(p, "sigint", 0.02, "delete"),
    "delete-then-sigint": lambda p: closes_twice(p, "delete", 0.5, "sigint"),
    "delete-after-goodbye": lambda p: closes_after_goodbye(p, 0.3),
    "close-function": offers_close_function,
}
for _road in ("sigterm", "sigint"):
    for _delay in (0.0, 0.05, 0.2):
        CASES["%s-at-start-%d-ms" % (_road, _delay * 1000)] = (
            lambda p, r=_road, d=_delay: signal_at_start(p, r, d))
for _road in ROADS:
    for _situation in SITUATIONS:
        CASES["%s-%s" % (_road, _situation)] = (
            lambda p, r=_road, s=_situation: road_in_situation(p, r, s))


def main():
    if len(sys.argv) == 3 and sys.argv[1].startswith("random-") and \
            sys.argv[1][len("random-"):].isdigit():
        return 0 if closes_at_random_time(os.path.abspath(sys.argv[2]),
                                          int(sys.argv[1][len("random-"):])) else 1
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        print("cases: %s" % " ".join(sorted(CASES)), file=sys.stderr)
        return 2
    return 0 if CASES[sys.argv[1]](os.path.abspath(sys.argv[2])) else 1


if __name__ == "__main__":
    sys.exit(main())
