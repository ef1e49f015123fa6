#!/bin/sh
# Trains both networks from the corpus into resources/models/, rebuilds and measures them:
# tools/train/retrain.sh [CORPUS] [TRAINER OPTIONS...]
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${PIROLDA_CORPUS:-$root/corpus-cache}
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then cache=$1; shift; fi
build=$root/build
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target pirolda-train >/dev/null
"$build/tools/train/pirolda-train" "$@" "$cache" "$root/resources/models"
cmake --build "$build" -j"$(nproc)" >/dev/null
exec "$here/evaluate.sh" "$cache"
