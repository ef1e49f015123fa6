#!/bin/sh
# Usage: run-bench.sh BUILD_DIR [WORD_PAIRS]
# Makes a stream of "jobbra" and "balra" said by a held-out voice and runs bench-voice
# under Xvfb with SDL's disk driver as microphone.
set -e
build=$1
pairs=${2:-15}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 - "$here/../../tests/voice" "$work" "$pairs" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import spoken_stream
work, pairs = sys.argv[2], int(sys.argv[3])
stream, ends = spoken_stream.make_stream(spoken_stream.VOICES[0], ["jobbra", "balra"] * pairs,
                                         12.0, 1.6, 2.0)
spoken_stream.write_raw(work + "/microphone.raw", stream)
open(work + "/ends.txt", "w").write("\n".join(str(e) for e in ends) + "\n")
PY
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$work/microphone.raw" SDL_DISKAUDIOFILE="$work/speaker.raw" \
  "$here/../../tests/support/run-in-xvfb.sh" "$build/tools/bench-voice/bench-voice" "$work/ends.txt" 2>/dev/null
