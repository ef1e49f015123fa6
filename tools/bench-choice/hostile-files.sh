#!/bin/sh
# Loads each picture file of a folder as the game does, each in a process of its own on a
# shown window (bench-choice load): as the only file of a page of thumbnails, then fitted
# for the board; prints each load's result and time and the whole process's resident peak
# (targets: 1000 ms a load, 200 MB a process; an idle window is about 95 MB).
# Usage: tools/bench-choice/hostile-files.sh [folder...]
#   (default the kept hostile files: tests/data/pictures/hostile and the JPEGs of
#   tests/fuzz/picture/regressions; build/ must be built)
set -e
top="$(cd "$(dirname "$0")/../.." && pwd)"
bench="${BENCH_CHOICE:-$top/build/tools/bench-choice/bench-choice}"
[ -x "$bench" ] || { echo "build bench-choice first: cmake --build build --target bench-choice" >&2; exit 1; }
if [ -z "$DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi
if [ $# -eq 0 ]; then
  set -- $(ls "$top"/tests/data/pictures/hostile/* "$top"/tests/fuzz/picture/regressions/*.jpg | grep -v '\.expected\.png$')
else
  set -- $(for d in "$@"; do ls "$d"/*; done)
fi
field() { awk -v name="$1" '$1 == name { print $2 }'; }
"$bench" load "$1" >/dev/null 2>&1 || true  # the first program on the server loads its GL
printf "%-46s %-8s %9s %-8s %9s %9s\n" file page "page ms" board "board ms" "peak MB"
for f in "$@"; do
  out="$("$bench" load "$f" 2>/dev/null)"
  printf "%-46s %-8s %9s %-8s %9s %9s\n" "$(basename "$f")" "$(echo "$out" | field load_page)" \
    "$(echo "$out" | field load_page_ms)" "$(echo "$out" | field load_board)" \
    "$(echo "$out" | field load_board_ms)" \
    "$(echo "$out" | field load_process_peak_kib | awk '{ printf "%.1f", $1 / 1024 }')"
done
