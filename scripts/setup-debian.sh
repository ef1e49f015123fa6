#!/bin/sh
# Installs the Debian packages the build and the tests need, only those that are missing.
# Packages named as arguments are installed instead (the corpus builder uses that).
set -e
# The tests also speak words with espeak-ng and sox, read them with numpy, check the
# trainer's export with python3-torch (over OpenBLAS: Debian's reference BLAS trains the
# networks twenty times slower), take screenshots with ImageMagick, drive the
# program's window with python3-xlib and xdotool and run the frame under a real window
# manager, openbox; the desktop tests listen through a private PulseAudio server; the fuzz
# targets are built with clang and its libFuzzer.
packages="g++ make cmake pkg-config libgtest-dev libwxgtk3.2-dev libgtk-3-dev libsdl2-dev
  libx11-dev libfontconfig-dev libjpeg62-turbo-dev libgif-dev libpng-dev libtiff-dev libexif-dev
  libspeexdsp-dev fonts-urw-base35 xvfb xauth imagemagick espeak-ng sox python3 python3-numpy python3-torch
  libopenblas0-pthread python3-xlib xdotool x11-utils openbox pulseaudio pulseaudio-utils clang libclang-rt-dev"
[ $# -eq 0 ] || packages="$*"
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
