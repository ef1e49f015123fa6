#!/bin/sh
# Fills a page of twelve thumbnails from twelve 4000 x 3000 JPEG files and makes the same
# twelve thumbnails with gdk-pixbuf-thumbnailer -s 137, interleaved round by round, then
# prints the minimum and median of both and their ratio. Then the fill's memory peak above
# the idle window, the time from choosing a 6000 x 4000 JPEG to the start question, and
# what fitting very thin pictures costs.
# Usage: tools/bench-choice/compare-thumbnailer.sh [rounds]   (default 7; build/ must be built)
set -e
top="$(cd "$(dirname "$0")/../.." && pwd)"
rounds="${1:-7}"
bench="${BENCH_CHOICE:-$top/build/tools/bench-choice/bench-choice}"
[ -x "$bench" ] || { echo "build bench-choice first: cmake --build build --target bench-choice" >&2; exit 1; }
command -v gdk-pixbuf-thumbnailer >/dev/null || "$top/scripts/setup-debian.sh" libgdk-pixbuf2.0-bin
if [ -z "$DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

work="$(mktemp -d /tmp/compare-thumbnailer-XXXXXX)"
trap 'rm -rf "$work"' EXIT
log="$work/bench.log"
mkdir "$work/thumbs" "$work/tiny-thumbs"
echo "writing twelve 4000 x 3000 JPEG files and one of 6000 x 4000 in $work..."
"$bench" write "$work/page" 12 4000 3000 2>>"$log"
"$bench" write "$work/big" 1 6000 4000 2>>"$log"
"$bench" write "$work/tiny" 1 1 1 2>>"$log"
python3 - "$work" <<'EOF'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
for w, h in ((1, 2000), (1, 5000), (20000, 1)):
    rows = (b"\0" + b"\x1e\x5a\xa0" * w) * h
    with open("%s/thin-%dx%d.png" % (sys.argv[1], w, h), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
EOF

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# One field of the bench's "name value" output.
field() { awk -v name="$1" '$1 == name { print $2 }'; }

# Thumbnails of every JPEG file of $1 into $2.
thumbnail_all() {
  for f in "$1"/*.jpg; do
    gdk-pixbuf-thumbnailer -s 137 "$f" "$2/$(basename "$f" .jpg).png"
  done
}

: >"$work/fill"; : >"$work/peer"; : >"$work/starts"; : >"$work/peak"
for r in $(seq "$rounds"); do
  out="$("$bench" fill "$work/page" 2>>"$log")"
  echo "$out" | field fill_thumbnails | grep -qx 12 || { echo "the page did not fill: $out" >&2; exit 1; }
  echo "$out" | field fill_ms >>"$work/fill"
  echo "$out" | field fill_peak_above_idle_kib >>"$work/peak"
  start="$(now_ms)"; thumbnail_all "$work/page" "$work/thumbs"; end="$(now_ms)"
  echo $((end - start)) >>"$work/peer"
  # The thumbnailer's own start and exit, twelve times, on a one-pixel picture.
  start="$(now_ms)"
  for i in 1 2 3 4 5 6 7 8 9 10 11 12; do thumbnail_all "$work/tiny" "$work/tiny-thumbs"; done
  end="$(now_ms)"
  echo $((end - start)) >>"$work/starts"
  echo "round $r: page $(tail -n 1 "$work/fill") ms, thumbnailer $(tail -n 1 "$work/peer") ms"
done
ls "$work/thumbs" | grep -c png | grep -qx 12 || { echo "the thumbnailer made no thumbnails" >&2; exit 1; }

: >"$work/pick"; : >"$work/fit"; : >"$work/cut"
for r in $(seq 5); do
  out="$("$bench" pick "$work/big" 2>>"$log")"
  echo "$out" | field pick_to_question_ms >>"$work/pick"
  echo "$out" | field pick_load_and_fit_ms >>"$work/fit"
  echo "$out" | field pick_cut_ms >>"$work/cut"
done

# min and median of a file of numbers
stats() { sort -g "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "min %.1f  median %.1f", v[1], m }'; }
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo
echo "page of 12 thumbnails, $rounds rounds interleaved:"
echo "  game page fill (ms):                 $(stats "$work/fill")"
echo "  gdk-pixbuf-thumbnailer -s 137 (ms):  $(stats "$work/peer")"
echo "  of which process start and exit:     $(stats "$work/starts")"
echo "  ratio of medians game / thumbnailer: $(awk -v a="$(median "$work/fill")" -v b="$(median "$work/peer")" 'BEGIN { printf "%.2f", a / b }') (target <= 1.0)"
echo "  ratio without the thumbnailer's process starts: $(awk -v a="$(median "$work/fill")" -v b="$(median "$work/peer")" -v s="$(median "$work/starts")" 'BEGIN { printf "%.2f", a / (b - s) }')"
echo "fill memory peak above the idle window (KiB): $(stats "$work/peak") (target <= 40960)"
echo "6000 x 4000 JPEG, 5 rounds:"
echo "  chosen to start question (ms):       $(stats "$work/pick") (target <= 300)"
echo "  load and fit alone (ms):             $(stats "$work/fit")"
echo "  cut into tiles alone (ms):           $(stats "$work/cut")"
echo "thin PNG pictures fitted for 1280 x 1024 (targets: 0.5 s, 100 MB):"
for size in 1x2000 1x5000 20000x1; do
  out="$("$bench" fit "$work/thin-$size.png" 2>>"$log")"
  echo "  $size: $(echo "$out" | field fit_result) $(echo "$out" | field fit_size)," \
    "$(echo "$out" | field fit_ms) ms, peak $(echo "$out" | field fit_peak_above_kib) KiB above before"
done
