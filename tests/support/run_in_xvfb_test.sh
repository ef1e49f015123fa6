#!/bin/bash
# The Xvfb runner (its path is the argument): runs started at once each get a server and a
# window manager of their own; the screen size is the one asked for; the program's exit
# status passes through; a server that cannot start is reported; a run that is stopped
# takes its server with it.
run=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/run-in-xvfb-test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

runs=8
for i in $(seq $runs); do
  PIROLDA_WINDOW_MANAGER=openbox "$run" sh -c 'echo "$DISPLAY"; sleep 1' >"$work/out$i" 2>"$work/err$i" &
  echo $! >"$work/pid$i"
done
for i in $(seq $runs); do
  wait "$(cat "$work/pid$i")" || fail "run $i of $runs at once: $(cat "$work/err$i")"
done
displays=$(cat "$work"/out* | sort -u | wc -l)
[ "$displays" -eq $runs ] || fail "$runs runs at once had $displays displays: $(cat "$work"/out* | tr '\n' ' ')"

size=$(PIROLDA_XVFB_SCREEN=1024x768x24 "$run" xdpyinfo | awk '$1 == "dimensions:" { print $2 }')
[ "$size" = 1024x768 ] || fail "PIROLDA_XVFB_SCREEN=1024x768x24 gave a screen of '$size'"

"$run" sh -c 'exit 3'
status=$?
[ $status -eq 3 ] || fail "a program that exits with 3 gave $status"

PIROLDA_XVFB_SCREEN=none "$run" true 2>"$work/bad-screen"
status=$?
[ $status -ne 0 ] || fail "a server that cannot start gave status 0"
grep -q "^Xvfb did not start" "$work/bad-screen" || fail "a server that cannot start said: $(cat "$work/bad-screen")"

# Stopped while the program runs: the server no longer listens on its display.
listening() { grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix; }
"$run" sh -c 'echo "$DISPLAY"; exec sleep 60' >"$work/stopped" &
runner=$!
for _ in $(seq 200); do
  [ -s "$work/stopped" ] && break
  sleep 0.05
done
number=$(tr -d : <"$work/stopped")
if [ -z "$number" ] || ! listening "$number"; then
  fail "no server listens on the display '$number' of the run to be stopped"
else
  kill -TERM $runner
  wait $runner
  status=$?
  [ $status -eq 143 ] || fail "a run stopped by SIGTERM gave $status"
  for _ in $(seq 100); do
    listening "$number" || break
    sleep 0.05
  done
  listening "$number" && fail "the server of a run stopped by SIGTERM still listens on :$number"
fi
exit $failed
