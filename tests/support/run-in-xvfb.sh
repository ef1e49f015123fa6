#!/bin/bash
# Runs one program under a fresh Xvfb server of its own, 1280 x 1024 unless
# PIROLDA_XVFB_SCREEN names another screen (WIDTHxHEIGHTxDEPTH). The server takes the
# first display that is free and says which (-displayfd), so servers started at once
# never race for a number. With PIROLDA_WINDOW_MANAGER=openbox a real window manager
# manages the windows: the program starts once it has taken the screen. Server and
# manager go when the program ends or this script is stopped; the script ends with the
# program's exit status.
screen=${PIROLDA_XVFB_SCREEN:-1280x1024x24}
work=$(mktemp -d "${TMPDIR:-/tmp}/pirolda-xvfb.XXXXXX") || exit 1
server=
manager=
program=

stop_all() {
  [ -z "$program" ] || kill "$program" 2>/dev/null
  if [ -n "$manager" ]; then
    kill "$manager" 2>/dev/null
    wait "$manager" 2>/dev/null
  fi
  # The server removes its socket and lock file as it goes.
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server takes every cookie of its file, whatever display the entry names; clients
# find it under the display the server chose.
cookie=$(mcookie)
touch "$work/server-auth" "$work/auth"
xauth -q -f "$work/server-auth" add :0 . "$cookie"
mkfifo "$work/display"
# Without -noreset the server starts over each time its last client leaves, and a client
# that connects meanwhile is refused: the manager, while the check below comes and goes.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -auth "$work/server-auth" \
  3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
if ! read -r -t 30 number <"$work/display" || [ -z "$number" ]; then
  if kill -0 "$server" 2>/dev/null; then
    echo "Xvfb did not start: no display within 30 s" >&2
  else
    echo "Xvfb did not start: it ended before it took a display" >&2
  fi
  tail -n 8 "$work/server.log" | sed 's/^/  /' >&2
  exit 1
fi
xauth -q -f "$work/auth" add ":$number" . "$cookie"
export DISPLAY=":$number" XAUTHORITY="$work/auth"

if [ "$PIROLDA_WINDOW_MANAGER" = openbox ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  # A manager that has taken the screen names its check window on the root window.
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    if ! kill -0 "$manager" 2>/dev/null; then
      echo "openbox did not take the screen of $DISPLAY: it ended" >&2
      exit 1
    fi
    if [ $tries -gt 200 ]; then
      echo "openbox did not take the screen of $DISPLAY within 10 s" >&2
      exit 1
    fi
    sleep 0.05
  done
fi

# Run in the background so that a signal to this script is handled at once; SIGINT and
# SIGQUIT keep their usual action there, and stdin stays the script's.
( trap - INT QUIT; exec "$@" ) <&0 &
program=$!
wait "$program"
status=$?
program=
exit $status
