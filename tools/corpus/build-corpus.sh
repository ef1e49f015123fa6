#!/bin/sh
# Builds (or completes) the speech corpus: tools/corpus/build-corpus.sh [CACHE]
# CACHE defaults to $PIROLDA_CORPUS, else corpus-cache/ in the source tree.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${1:-${PIROLDA_CORPUS:-$root/corpus-cache}}
"$root/scripts/setup-debian.sh" espeak-ng sox libsox-fmt-mp3 asterisk-core-sounds-en \
  asterisk-core-sounds-es asterisk-core-sounds-fr asterisk-core-sounds-it \
  asterisk-core-sounds-ru asc-music python3 hunspell-hu
mkdir -p "$cache"
exec /usr/bin/python3 "$here/make_corpus.py" "$cache"
