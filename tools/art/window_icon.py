"""Writes the SVG of a window icon: a sliding-puzzle tray of 3 x 3 tiles, one missing.
With "help" a question-mark badge takes the place of the missing tile."""
import sys

TILE_COLOURS = ["#ff2a2a", "#ff4d1a", "#f01050", "#ff3b3b", "#e00000",
                "#ff5a36", "#d9002a", "#ff1f1f"]


def svg(size, help_badge):
    s = size / 32.0
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 32 32">' % (size, size),
           '<defs><linearGradient id="tray" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#ffffe6"/><stop offset="1" stop-color="#ffec8c"/></linearGradient></defs>',
           '<rect x="0.5" y="0.5" width="31" height="31" rx="3" fill="url(#tray)" stroke="#b00000" stroke-width="1"/>']
    n = 0
    for row in range(3):
        for col in range(3):
            if row == 2 and col == 2:
                continue
            x, y = 3 + col * 9, 3 + row * 9
            # Shadow, highlight and face: a bevelled tile of 8 x 8 pixels.
            for dx, w, colour in ((0, 8, "#8c0000"), (0, 7, "#ffb0b0"), (1, 6, TILE_COLOURS[n])):
                out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s" shape-rendering="crispEdges"/>'
                           % (x + dx, y + dx, w, w, colour))
            n += 1
    if help_badge:
        out.append('<circle cx="23.5" cy="23.5" r="8" fill="#ffffff" stroke="#e00000" stroke-width="2"/>')
        out.append('<text x="23.5" y="28.6" font-family="Nimbus Sans" font-weight="bold" font-size="14" '
                   'text-anchor="middle" fill="#e00000">?</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.stdout.write(svg(int(sys.argv[1]), sys.argv[2] == "help"))
