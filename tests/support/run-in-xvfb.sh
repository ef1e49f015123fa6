#!/bin/sh
# Runs one test program under a fresh Xvfb server of its own, 1280 x 1024 unless
# PIROLDA_XVFB_SCREEN names another screen (WIDTHxHEIGHTxDEPTH).
exec xvfb-run -a -s "-screen 0 ${PIROLDA_XVFB_SCREEN:-1280x1024x24} -nolisten tcp" "$@"
