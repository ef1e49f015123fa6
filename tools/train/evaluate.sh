#!/bin/sh
# Measures the built-in models on held-out speech, stores their report and rewrites
# docs/recognizer-accuracy.md from it:
# tools/train/evaluate.sh [CORPUS] [--note TEXT]   (CORPUS as for tools/corpus/build-corpus.sh;
# $PIROLDA_JOBS parallel runs, all cores when unset)
# The report goes to docs/models/DETECTOR-CLASSIFIER.md (the first 12 hex digits of each
# block's SHA-1) and is never overwritten: a pair of models measured before keeps its
# report, and only the accuracy report is written again. TEXT goes into the report's
# notes. docs/models/shapes.txt lists the reports of the accuracy report's shape table.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${PIROLDA_CORPUS:-$root/corpus-cache}
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then cache=$1; shift; fi
note=""
while [ $# -gt 0 ]; do
  case $1 in
    --note) note=$2; shift 2 ;;
    *) echo "usage: $0 [CORPUS] [--note TEXT]" >&2; exit 2 ;;
  esac
done
build=$root/build
jobs=${PIROLDA_JOBS:-$(nproc)}  # parallel recogniser runs
models=$root/resources/models
detector=$(sha1sum "$models/speech_detector.bin" | cut -c1-12)
classifier=$(sha1sum "$models/word_classifier.bin" | cut -c1-12)
report=$root/docs/models/$detector-$classifier.md
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" --target pirolda-heldout pirolda-recognize bench-classifier >/dev/null
if [ -f "$report" ]; then
  echo "kept $report (measured before)"
else
  streams=$cache/heldout-streams
  mkdir -p "$streams"
  if [ ! -f "$streams/truth.tsv" ] || [ "$cache/manifest.tsv" -nt "$streams/truth.tsv" ]; then
    "$build/tools/corpus/pirolda-heldout" "$cache" "$streams"
  fi
  # One word classification on the last core, by itself.
  bench=$(taskset -c "$(($(nproc) - 1))" "$build/tools/bench-classifier/bench-classifier" --repeats 400 built-in)
  ms=$(echo "$bench" | sed -n 's/.*NetClassify median \([0-9.]*\) ms.*/\1/p')
  shape() { /usr/bin/python3 -c "import sys; sys.path.insert(0, '$here'); import networks_torch as nt; print('-'.join(map(str, nt.read_block('$1').sizes)))"; }
  answers=$(mktemp -d)
  # One answer file per stream: parallel runs must not interleave their lines.
  (cd "$streams" && ls *.wav | xargs -P "$jobs" -I{} sh -c "'$build/tools/recognize/pirolda-recognize' {} > '$answers/{}.tsv'")
  cat "$answers"/*.tsv >"$answers/all"
  mkdir -p "$root/docs/models"
  /usr/bin/python3 "$here/accuracy_report.py" model "$streams/truth.tsv" "$answers/all" "$report" \
    --model "detector $detector $(shape "$models/speech_detector.bin") $(stat -c %s "$models/speech_detector.bin") -" \
    --model "classifier $classifier $(shape "$models/word_classifier.bin") $(stat -c %s "$models/word_classifier.bin") $ms" \
    --note "$note"
  rm -rf "$answers"
  echo "wrote $report"
fi
set --
while read -r name; do
  case $name in ''|'#'*) ;; *) set -- "$@" "$root/docs/models/$name.md" ;; esac
done <"$root/docs/models/shapes.txt"
/usr/bin/python3 "$here/accuracy_report.py" summary "$report" "$root/docs/recognizer-accuracy.md" --shapes "$@" \
  --line "The voice tests (tests/voice) speak in three held-out voices chosen before these models were trained: $(/usr/bin/python3 -c "import sys; sys.path.insert(0, '$root/tests/voice'); import spoken_stream; print(', '.join(spoken_stream.VOICES))")."
echo "wrote $root/docs/recognizer-accuracy.md"
