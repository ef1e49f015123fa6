"""Minimal PNG writer for 8-bit RGB or RGBA arrays (numpy, shape h x w x 3|4)."""
import struct
import zlib

import numpy as np


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, pixels):
    pixels = np.asarray(pixels, dtype=np.uint8)
    h, w, channels = pixels.shape
    colour_type = {3: 2, 4: 6}[channels]
    rows = b"".join(b"\x00" + pixels[y].tobytes() for y in range(h))
    data = b"\x89PNG\r\n\x1a\n"
    data += _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
    data += _chunk(b"IDAT", zlib.compress(rows, 9))
    data += _chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)
