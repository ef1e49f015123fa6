"""Renders the 16 x 16 pixel drawings of icons16.txt to PNG files."""
import sys

import numpy as np

from pngio import write_png

RED = (255, 0, 0)
WHITE = (255, 255, 255)
COLOURS = {".": WHITE, "w": WHITE, "#": RED, "+": (255, 150, 150),
           "_": None, "o": (176, 0, 0), "y": (255, 246, 190),
           "%": (255, 90, 26), "&": (224, 16, 74), "d": (140, 0, 0)}
SIZE = 16


def read_drawings(path):
    drawings, strikes = {}, []
    lines = [l.rstrip("\n") for l in open(path, encoding="utf-8")]
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not line or line.startswith("#"):
            continue
        words = line.split()
        if words[0] == "strike":
            strikes.append((words[1], words[2]))
            continue
        rows = lines[i:i + SIZE]
        i += SIZE
        if len(rows) != SIZE or any(len(r) != SIZE for r in rows):
            sys.exit("%s: drawing %s is not %d x %d" % (path, line, SIZE, SIZE))
        drawings[line] = rows
    return drawings, strikes


def to_pixels(rows):
    """RGB, or RGBA when the drawing has transparent pixels."""
    colours = [[COLOURS[c] for c in row] for row in rows]
    if all(c is not None for row in colours for c in row):
        return np.array(colours, dtype=np.uint8)
    return np.array([[c + (255,) if c else (0, 0, 0, 0) for c in row] for row in colours], dtype=np.uint8)


def inside_circle(y, x):
    # The ring of the "circle" drawing has radius 7.5 around (7.5, 7.5).
    return (y - 7.5) ** 2 + (x - 7.5) ** 2 < 7.0 ** 2


def strike(pixels):
    """Crosses a circled drawing out with a bar from top left to bottom right,
    keeping a white gap on both sides of the bar so it reads at 16 px."""
    out = pixels.copy()
    for y in range(SIZE):
        for x in range(SIZE):
            d = x - y
            if not inside_circle(y, x):
                continue
            if d in (0, 1):
                out[y, x] = RED
            elif d in (-1, 2):
                out[y, x] = WHITE
    return out


def main(source, outdir):
    drawings, strikes = read_drawings(source)
    images = {name: to_pixels(rows) for name, rows in drawings.items() if name != "circle"}
    for name, base in strikes:
        images[name] = strike(images[base])
    for name, pixels in images.items():
        write_png("%s/%s.png" % (outdir, name), pixels)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
