#!/bin/sh
# Trains both networks from the corpus into resources/models/, rebuilds and measures them:
# tools/train/retrain.sh [CORPUS] [--threads N] [--seed N] [--pools N] [--keep-detector]
# The engine cuts the training vectors (pirolda-features, kept under CORPUS/features/
# for the same corpus, seed and detector); train_networks.py trains a teacher per network
# (hidden sizes from $DETECTOR_TEACHER and $CLASSIFIER_TEACHER, empty for none) and the
# fixed-shape network from it and the labels. --keep-detector trains the classifier only.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${PIROLDA_CORPUS:-$root/corpus-cache}
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then cache=$1; shift; fi
threads=3 seed=1 pools=2 keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --threads) threads=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --pools) pools=$2; shift 2 ;;
    --keep-detector) keep=1; shift ;;
    *) echo "usage: $0 [CORPUS] [--threads N] [--seed N] [--pools N] [--keep-detector]" >&2; exit 2 ;;
  esac
done
: "${DETECTOR_TEACHER=}" "${CLASSIFIER_TEACHER=512,512}"
models=$root/resources/models
build=$root/build
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$threads" --target pirolda-features >/dev/null
features=$cache/features/$(sha1sum "$cache/manifest.tsv" | cut -c1-12)-s$seed
mkdir -p "$features"
teacher() { [ -z "$1" ] || echo "--teacher-hidden $1"; }
if [ -z "$keep" ]; then
  "$build/tools/train/pirolda-features" --threads "$threads" --seed "$seed" detector "$cache" "$features"
  # shellcheck disable=SC2046
  /usr/bin/python3 "$here/train_networks.py" detector "$features" "$models/speech_detector.bin" \
    --threads "$threads" --seed "$seed" $(teacher "$DETECTOR_TEACHER")
fi
words=$features/$(sha1sum "$models/speech_detector.bin" | cut -c1-12)
mkdir -p "$words"
"$build/tools/train/pirolda-features" --threads "$threads" --seed "$seed" --pools "$pools" \
  classifier "$cache" "$words" "$models/speech_detector.bin"
# shellcheck disable=SC2046
/usr/bin/python3 "$here/train_networks.py" classifier "$words" "$models/word_classifier.bin" \
  --threads "$threads" --seed "$seed" $(teacher "$CLASSIFIER_TEACHER")
cmake --build "$build" -j"$threads" >/dev/null
exec "$here/evaluate.sh" "$cache"
