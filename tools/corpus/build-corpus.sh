#!/bin/sh
# Builds (or completes) the speech corpus: tools/corpus/build-corpus.sh [CACHE]
# CACHE defaults to $PIROLDA_CORPUS, else corpus-cache/ in the source tree.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=${1:-${PIROLDA_CORPUS:-$root/corpus-cache}}
packages="espeak-ng sox libsox-fmt-mp3 asterisk-core-sounds-en asterisk-core-sounds-es
  asterisk-core-sounds-fr asterisk-core-sounds-it asterisk-core-sounds-ru asc-music python3"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
mkdir -p "$cache"
exec /usr/bin/python3 "$here/make_corpus.py" "$cache"
