#!/bin/sh
# Measures the built-in models on held-out speech and writes docs/recognizer-accuracy.md:
# tools/train/evaluate.sh [CORPUS]   (CORPUS as for tools/corpus/build-corpus.sh)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${1:-${PIROLDA_CORPUS:-$root/corpus-cache}}
build=$root/build
jobs=$(nproc)
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" --target pirolda-heldout pirolda-recognize >/dev/null
streams=$cache/heldout-streams
mkdir -p "$streams"
if [ ! -f "$streams/truth.tsv" ] || [ "$cache/manifest.tsv" -nt "$streams/truth.tsv" ]; then
  "$build/tools/corpus/pirolda-heldout" "$cache" "$streams"
fi
answers=$(mktemp)
ls "$streams"/*.wav | xargs -P "$jobs" -n 1 "$build/tools/recognize/pirolda-recognize" >"$answers"
/usr/bin/python3 "$here/accuracy_report.py" "$streams/truth.tsv" "$answers" "$root/docs/recognizer-accuracy.md" \
  "Models: $(sha1sum "$root/resources/models/speech_detector.bin" | cut -c1-12) (detector), $(sha1sum "$root/resources/models/word_classifier.bin" | cut -c1-12) (classifier)."
rm -f "$answers"
echo "wrote $root/docs/recognizer-accuracy.md"
