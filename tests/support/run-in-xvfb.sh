#!/bin/sh
# Runs one test program under a fresh Xvfb server of its own, 1280 x 1024 unless
# PIROLDA_XVFB_SCREEN names another screen (WIDTHxHEIGHTxDEPTH). With
# PIROLDA_WINDOW_MANAGER=openbox a real window manager manages the windows: the program
# starts once it has taken the screen, and it goes with the server.
if [ "$PIROLDA_WINDOW_MANAGER" = openbox ] && [ "$1" != --managed ]; then
  exec xvfb-run -a -s "-screen 0 ${PIROLDA_XVFB_SCREEN:-1280x1024x24} -nolisten tcp" \
    "$0" --managed "$@"
fi
if [ "$1" = --managed ]; then
  shift
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  # A manager that has taken the screen names its check window on the root window.
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ]; then
      echo "openbox did not take the screen" >&2
      kill $manager
      exit 1
    fi
    sleep 0.05
  done
  "$@"
  status=$?
  kill $manager
  wait $manager 2>/dev/null
  exit $status
fi
exec xvfb-run -a -s "-screen 0 ${PIROLDA_XVFB_SCREEN:-1280x1024x24} -nolisten tcp" "$@"
