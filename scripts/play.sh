#!/bin/sh
# Sets up, builds and starts the game. Picture files in the working directory are offered
# after the built-in pictures.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/setup-debian.sh"
"$top/scripts/build.sh" pirolda
exec "$top/build/pirolda"
