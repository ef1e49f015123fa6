#!/bin/sh
# Usage: compare-peer.sh BUILD_DIR [ROUNDS]
# Time from launch to the window being mapped, for the game with a disk microphone and for
# the desktop's sliding puzzle (gnome-taquin, in its own session bus), in one Xvfb server:
# one warm-up start of each, then ROUNDS (default 7) starts of each, taken in turns.
# Prints the minimum and median of both and their ratio.
set -e
build=$(cd "$1" && pwd)
rounds=${2:-7}
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/../../scripts/setup-debian.sh" gnome-taquin dbus xvfb xauth
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ten minutes of silence at 20 000 samples of 16 bits a second.
head -c 24000000 /dev/zero > "$work/microphone.raw"
cat > "$work/rounds.sh" <<INNER
bench=$build/tools/bench-startup/bench-startup
game() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN=$work/microphone.raw SDL_DISKAUDIOFILE=$work/speaker.raw \
    \$bench Pirolda $build/pirolda 2>/dev/null
}
peer() {
  \$bench Taquin dbus-run-session /usr/games/gnome-taquin 2>/dev/null
}
game >/dev/null
peer >/dev/null
i=0
while [ \$i -lt $rounds ]; do
  echo "game \$(game)"
  echo "peer \$(peer)"
  i=\$((i + 1))
done
INNER
"$here/../../tests/support/run-in-xvfb.sh" sh "$work/rounds.sh" > "$work/times.txt"
awk -v rounds="$rounds" '
  { t[$1, ++n[$1]] = $2 }
  function median(name,   i, j, k, v, c) {
    c = n[name]
    for (i = 1; i <= c; i++) v[i] = t[name, i]
    for (i = 2; i <= c; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { k = v[j]; v[j] = v[j - 1]; v[j - 1] = k }
    lowest[name] = v[1]
    return c % 2 ? v[(c + 1) / 2] : (v[c / 2] + v[c / 2 + 1]) / 2
  }
  END {
    if (n["game"] != rounds || n["peer"] != rounds) { print "a start failed: no window mapped"; exit 1 }
    g = median("game"); p = median("peer")
    printf "window mapped, %d starts each, taken in turns (seconds)\n", rounds
    printf "  pirolda (disk microphone): min %.3f  median %.3f\n", lowest["game"], g
    printf "  gnome-taquin:              min %.3f  median %.3f\n", lowest["peer"], p
    printf "  ratio pirolda / gnome-taquin: min %.2f  median %.2f\n", lowest["game"] / lowest["peer"], g / p
  }' "$work/times.txt"
