#!/bin/sh
# Trains both networks from the corpus into resources/models/, rebuilds and measures them:
# tools/train/retrain.sh [CORPUS] [--threads N] [--teacher-threads N] [--feature-threads N]
#                        [--seed N] [--pools N] [--detector-pools N] [--keep-detector]
# The engine cuts the training vectors (pirolda-features, kept under CORPUS/features/
# for the same corpus, seed and detector). The detector learns from the labels of its first
# plan and --detector-pools more (a different one each epoch), the no-speech frames just
# after a word weighing three times the others. A teacher ($CLASSIFIER_TEACHER hidden sizes;
# empty: none) learns from the labels of the first plan and $TEACHER_POOLS more for
# $TEACHER_EPOCHS epochs; the word classifier, of the hidden sizes $CLASSIFIER_HIDDEN
# (empty: 585-60-14), starts from the block $CLASSIFIER_START (a file under
# tools/train/blocks/, named by its hash; empty: from random weights) and learns from the
# teacher's outputs mixed with the labels over the first plan and --pools more for
# $CLASSIFIER_EPOCHS epochs at a learning rate of $CLASSIFIER_RATE, in batches of
# $CLASSIFIER_BATCH. Both read only the shape, not the level, of the first and last
# $LEVEL_FREE_EDGES frames of a word vector. --keep-detector trains the classifier only.
# A run repeats bit for bit with the same trainer threads (--threads, --teacher-threads) on the
# same BLAS kernels; --feature-threads (default --threads) changes no vector. On a machine that
# other work loads, one thread per trainer is often the fastest.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${PIROLDA_CORPUS:-$root/corpus-cache}
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then cache=$1; shift; fi
threads=3 teacher_threads="" feature_threads="" seed=1 pools=2 detector_pools=4 keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --threads) threads=$2; shift 2 ;;
    --teacher-threads) teacher_threads=$2; shift 2 ;;
    --feature-threads) feature_threads=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --pools) pools=$2; shift 2 ;;
    --detector-pools) detector_pools=$2; shift 2 ;;
    --keep-detector) keep=1; shift ;;
    *) echo "usage: $0 [CORPUS] [--threads N] [--teacher-threads N] [--feature-threads N] [--seed N] [--pools N] [--detector-pools N] [--keep-detector]" >&2; exit 2 ;;
  esac
done
: "${CLASSIFIER_TEACHER=1024,1024}" "${TEACHER_POOLS=1}" "${TEACHER_EPOCHS=16}" "${CLASSIFIER_HIDDEN=768,512}"
: "${CLASSIFIER_START=}" "${CLASSIFIER_EPOCHS=18}" "${CLASSIFIER_RATE=3e-3}" "${CLASSIFIER_BATCH=256}" "${LEVEL_FREE_EDGES=4}"
: "${teacher_threads:=$threads}" "${feature_threads:=$threads}"
models=$root/resources/models
build=$root/build
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$feature_threads" --target pirolda-features >/dev/null
features=$cache/features/$(sha1sum "$cache/manifest.tsv" | cut -c1-12)-s$seed
mkdir -p "$features"
if [ -z "$keep" ]; then
  "$build/tools/train/pirolda-features" --threads "$feature_threads" --seed "$seed" --pools "$detector_pools" \
    detector "$cache" "$features"
  /usr/bin/python3 "$here/train_networks.py" detector "$features" "$models/speech_detector.bin" \
    --threads "$threads" --seed "$seed" --pools "$detector_pools" --epochs 20 --patience 5 --tail-weight 3
fi
words=$features/$(sha1sum "$models/speech_detector.bin" | cut -c1-12)
mkdir -p "$words"
"$build/tools/train/pirolda-features" --threads "$feature_threads" --seed "$seed" --pools "$pools" \
  classifier "$cache" "$words" "$models/speech_detector.bin"
set --
if [ -n "$CLASSIFIER_HIDDEN" ]; then
  set -- --hidden "$CLASSIFIER_HIDDEN"
fi
if [ -n "$CLASSIFIER_START" ]; then
  set -- "$@" --init "$here/blocks/$CLASSIFIER_START"
fi
if [ -n "$CLASSIFIER_TEACHER" ]; then
  /usr/bin/python3 "$here/train_networks.py" classifier "$words" "$words/teacher.bin" --teacher-only \
    --teacher-hidden "$CLASSIFIER_TEACHER" --teacher-epochs "$TEACHER_EPOCHS" --learning-rate 3e-3 --threads "$teacher_threads" \
    --seed "$seed" --pools "$TEACHER_POOLS" --other-share 5 --level-free-edges "$LEVEL_FREE_EDGES"
  # A student learns the teacher's outputs best without dropout.
  set -- "$@" --teacher "$words/teacher.bin" --teacher-share 0.9 --dropout 0
fi
/usr/bin/python3 "$here/train_networks.py" classifier "$words" "$models/word_classifier.bin" \
  --threads "$threads" --seed "$seed" --pools "$pools" --other-share 5 --epochs "$CLASSIFIER_EPOCHS" \
  --patience "$CLASSIFIER_EPOCHS" --learning-rate "$CLASSIFIER_RATE" --batch "$CLASSIFIER_BATCH" \
  --level-free-edges "$LEVEL_FREE_EDGES" "$@"
cmake --build "$build" -j"$feature_threads" >/dev/null
exec "$here/evaluate.sh" "$cache"
