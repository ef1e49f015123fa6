#!/usr/bin/env python3
"""Writes oriented-1.jpg ... oriented-8.jpg: one upright 64 x 48 picture (red top left, green
top right, blue bottom left, white bottom right) stored turned as a phone stores it, with the
Exif orientation tag that turns it upright again. Needs ImageMagick's convert.
Usage: tools/pictures/make_oriented_photos.py DIR"""
import os
import struct
import subprocess
import sys

# How the stored picture is made from the upright one, for each orientation tag.
STORED_FROM_UPRIGHT = {1: [], 2: ["-flop"], 3: ["-rotate", "180"], 4: ["-flip"],
                       5: ["-transpose"], 6: ["-rotate", "-90"], 7: ["-transverse"],
                       8: ["-rotate", "90"]}


def exif_segment(orientation):
    """An APP1 segment holding a little-endian TIFF directory with the one orientation tag."""
    directory = struct.pack("<H", 1) + struct.pack("<HHIHH", 0x0112, 3, 1, orientation, 0)
    tiff = b"II*\0" + struct.pack("<I", 8) + directory + struct.pack("<I", 0)
    body = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for orientation, turn in STORED_FROM_UPRIGHT.items():
        stored = subprocess.run(
            ["convert", "-size", "64x48", "xc:white",
             "-fill", "#ff0000", "-draw", "rectangle 0,0 31,23",
             "-fill", "#00ff00", "-draw", "rectangle 32,0 63,23",
             "-fill", "#0000ff", "-draw", "rectangle 0,24 31,47"]
            + turn + ["-strip", "-quality", "95", "jpeg:-"],
            check=True, stdout=subprocess.PIPE).stdout
        assert stored[:2] == b"\xff\xd8"
        with open(os.path.join(folder, "oriented-%d.jpg" % orientation), "wb") as out:
            out.write(stored[:2] + exif_segment(orientation) + stored[2:])


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
