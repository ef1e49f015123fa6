#!/bin/sh
# For each picture format (JPEG, PNG, BMP, LZW TIFF of one row a strip as the toolkit
# writes it and of 64 rows a strip with the predictor as cameras write it, GIF): fills a
# page of twelve thumbnails from twelve photo-like 4000 x 3000 files and makes the same
# twelve thumbnails with gdk-pixbuf-thumbnailer -s 137 (one process a file), interleaved
# round by round; prints the medians of both, their ratio and both memory peaks (the
# fill's above the idle window, the largest thumbnailer process's whole). Then, for a
# 6000 x 4000 JPEG, PNG and BMP, the time from choosing it to the start question against a
# full-size decode by the thumbnailer (-s 6000), and what fitting very thin pictures costs.
# Usage: tools/bench-choice/compare-thumbnailer.sh [rounds] [formats]
#   (default 5 rounds of "jpg png bmp tif tif64 gif"; build/ must be built)
set -e
top="$(cd "$(dirname "$0")/../.." && pwd)"
rounds="${1:-5}"
formats="${2:-jpg png bmp tif tif64 gif}"
bench="${BENCH_CHOICE:-$top/build/tools/bench-choice/bench-choice}"
# BENCH_CHOICE may be an older build to compare with; the files are written by this one.
writer="$top/build/tools/bench-choice/bench-choice"
[ -x "$bench" ] && [ -x "$writer" ] || { echo "build bench-choice first: cmake --build build --target bench-choice" >&2; exit 1; }
command -v gdk-pixbuf-thumbnailer >/dev/null || "$top/scripts/setup-debian.sh" libgdk-pixbuf2.0-bin
[ -x /usr/bin/time ] || "$top/scripts/setup-debian.sh" time
if [ -z "$DISPLAY" ]; then
  exec "$top/tests/support/run-in-xvfb.sh" "$0" "$@"
fi

work="$(mktemp -d /tmp/compare-thumbnailer-XXXXXX)"
trap 'rm -rf "$work"' EXIT
log="$work/bench.log"
mkdir "$work/thumbs"
python3 - "$work" <<'PYTHON'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
for w, h in ((1, 2000), (1, 5000), (20000, 1)):
    rows = (b"\0" + b"\x1e\x5a\xa0" * w) * h
    with open("%s/thin-%dx%d.png" % (sys.argv[1], w, h), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PYTHON

# One field of the bench's "name value" output.
field() { awk -v name="$1" '$1 == name { print $2 }'; }
# min and median of a file of numbers
stats() { sort -g "$1" | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "min %.1f  median %.1f", v[1], m }'; }
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g "$1" | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Thumbnails of every file of $1 at size $2, one process a file; appends each process's
# peak resident size (KiB) to $3 and prints the milliseconds the whole took.
thumbnail_all() {
  start="$(now_ms)"
  for f in "$1"/photo*; do
    /usr/bin/time -a -o "$3" -f "%M" gdk-pixbuf-thumbnailer -s "$2" "$f" "$work/thumbs/$(basename "$f").png"
  done
  echo $(( $(now_ms) - start ))
}

summary="$work/summary"
printf "%-5s %12s %12s %7s %16s %16s\n" format "page ms" "peer ms" ratio "page peak KiB" "peer peak KiB" >"$summary"
for format in $formats; do
  echo "writing twelve 4000 x 3000 $format files..."
  "$writer" write "$work/page-$format" 12 4000 3000 "$format" 2>>"$log"
  : >"$work/fill"; : >"$work/peer"; : >"$work/peak"; : >"$work/peer-peak"
  for r in $(seq "$rounds"); do
    out="$("$bench" fill "$work/page-$format" 2>>"$log")"
    echo "$out" | field fill_thumbnails | grep -qx 12 || { echo "the $format page did not fill: $out" >&2; exit 1; }
    echo "$out" | field fill_ms >>"$work/fill"
    echo "$out" | field fill_peak_above_idle_kib >>"$work/peak"
    thumbnail_all "$work/page-$format" 137 "$work/peer-peak" >>"$work/peer"
    echo "  $format round $r: page $(tail -n 1 "$work/fill") ms, thumbnailer $(tail -n 1 "$work/peer") ms"
  done
  printf "%-5s %12s %12s %7s %16s %16s\n" "$format" "$(median "$work/fill")" "$(median "$work/peer")" \
    "$(ratio "$(median "$work/fill")" "$(median "$work/peer")")" "$(maximum "$work/peak")" \
    "$(maximum "$work/peer-peak")" >>"$summary"
  rm -rf "$work/page-$format" "$work/thumbs"/*
done

picks="$work/picks"
printf "%-5s %12s %12s %7s\n" format "pick ms" "peer ms" ratio >"$picks"
for format in jpg png bmp; do
  "$writer" write "$work/big-$format" 1 6000 4000 "$format" 2>>"$log"
  : >"$work/pick"; : >"$work/peer"
  for r in $(seq "$rounds"); do
    out="$("$bench" pick "$work/big-$format" 2>>"$log")"
    echo "$out" | field pick_to_question_ms >>"$work/pick"
    thumbnail_all "$work/big-$format" 6000 /dev/null >>"$work/peer"
  done
  printf "%-5s %12s %12s %7s\n" "$format" "$(median "$work/pick")" "$(median "$work/peer")" \
    "$(ratio "$(median "$work/pick")" "$(median "$work/peer")")" >>"$picks"
  rm -rf "$work/big-$format" "$work/thumbs"/*
done

echo
echo "page of 12 thumbnails of 4000 x 3000, medians of $rounds rounds interleaved (targets: ratio <= 1.0, page peak <= 40960 KiB):"
cat "$summary"
echo "6000 x 4000 picture chosen to the start question, against gdk-pixbuf-thumbnailer -s 6000 (target: ratio <= 1.0):"
cat "$picks"
echo "thin PNG pictures fitted for 1280 x 1024 (targets: 0.5 s, 100 MB):"
for size in 1x2000 1x5000 20000x1; do
  out="$("$bench" fit "$work/thin-$size.png" 2>>"$log")"
  echo "  $size: $(echo "$out" | field fit_result) $(echo "$out" | field fit_size)," \
    "$(echo "$out" | field fit_ms) ms, peak $(echo "$out" | field fit_peak_above_kib) KiB above before"
done
