#!/usr/bin/python3
"""Start-up listening: starts the pirolda executable STARTS times on a private PulseAudio
server (one server for all starts, as on a desktop) and prints, for each start, the
seconds from its window's first map to the appearance of its capture stream on the
server (a source output whose application.process.id is the game's), then "N of STARTS
within 0.5 s". A stream that opens before the map counts as at once. Run under an X
server of its own (tests/support/run-in-xvfb.sh).

usage: bench_listen.py PIROLDA [STARTS]"""

import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
import sound_server  # noqa: E402
import start_watch  # noqa: E402

BOUND_SECONDS = 0.5    # listening this soon after the first map
WATCH_SECONDS = 6.0    # a start is watched this long after its map
START_SECONDS = 30.0   # until the window maps, on a loaded machine
TITLE = "Pirolda"


def one_start(pirolda, server, streams, work):
    game = None
    maps = start_watch.MapWatch(TITLE)
    launched = time.monotonic()
    try:
        game = subprocess.Popen([pirolda], cwd=work, env=server.env, stderr=subprocess.DEVNULL)
        return start_watch.capture_after_map(server, streams, maps, game, launched,
                                             START_SECONDS, WATCH_SECONDS)
    finally:
        maps.stop()
        if game is not None:
            game.terminate()
            try:
                game.wait(10)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()


def main():
    args = sys.argv[1:]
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
        streams = start_watch.StreamWatch(server)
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
