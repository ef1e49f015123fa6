#!/bin/sh
# Measures the built-in models on held-out speech and writes docs/recognizer-accuracy.md:
# tools/train/evaluate.sh [CORPUS]   (CORPUS as for tools/corpus/build-corpus.sh; $PIROLDA_JOBS
# parallel runs, all cores when unset)
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${1:-${PIROLDA_CORPUS:-$root/corpus-cache}}
build=$root/build
jobs=${PIROLDA_JOBS:-$(nproc)}  # parallel recogniser runs
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" --target pirolda-heldout pirolda-recognize >/dev/null
streams=$cache/heldout-streams
mkdir -p "$streams"
if [ ! -f "$streams/truth.tsv" ] || [ "$cache/manifest.tsv" -nt "$streams/truth.tsv" ]; then
  "$build/tools/corpus/pirolda-heldout" "$cache" "$streams"
fi
answers=$(mktemp -d)
# One answer file per stream: parallel runs must not interleave their lines.
(cd "$streams" && ls *.wav | xargs -P "$jobs" -I{} sh -c "'$build/tools/recognize/pirolda-recognize' {} > '$answers/{}.tsv'")
cat "$answers"/*.tsv >"$answers/all"
/usr/bin/python3 "$here/accuracy_report.py" "$streams/truth.tsv" "$answers/all" "$root/docs/recognizer-accuracy.md" \
  "Models: $(sha1sum "$root/resources/models/speech_detector.bin" | cut -c1-12) (detector), $(sha1sum "$root/resources/models/word_classifier.bin" | cut -c1-12) (classifier)." \
  "The voice tests (tests/voice) speak in three held-out voices chosen before these models were trained: $(/usr/bin/python3 -c "import sys; sys.path.insert(0, '$root/tests/voice'); import spoken_stream; print(', '.join(spoken_stream.VOICES))")." \
  "How the models were trained and what was tried: docs/recognizer-training.md."
rm -rf "$answers"
echo "wrote $root/docs/recognizer-accuracy.md"
