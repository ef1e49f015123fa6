"""TABROVEK: a log cabin by a mountain lake (landscape)."""
import sys

from svgkit import Svg, bird, cloud, flower, grass, mix, pine, waves

# Drawn on W x H; the bitmap, SIZE, is the drawing scaled to whole tiles of its 4 x 3 grid
# that a screen 768 pixels high shows at their own size.
W, H = 880, 640
SIZE = 880, 639
LAKE = 392


def ridge(svg, points, fill, snow=None):
    d = "M 0 %d " % H + " ".join("L %g %g" % p for p in points) + " L %d %d Z" % (W, H)
    svg.add('<path d="%s" fill="%s"/>' % (d, fill))
    # Rock texture: darker patches where the noise is low.
    svg.add('<path d="%s" fill="#000000" filter="url(#mottle)" opacity="0.55"/>' % d)
    # Shadowed faces and rock gullies below each peak.
    rnd = svg.rnd
    for i in range(1, len(points) - 1):
        x, y = points[i]
        nx, ny = points[i + 1]
        if y < points[i - 1][1] and y < ny:
            svg.add('<path d="M %g %g L %g %g L %g %d Z" fill="#102040" opacity="0.16"/>'
                    % (x, y, nx, ny, x + (nx - x) * 0.35, LAKE))
            for _ in range(7):
                t = rnd.uniform(0.15, 0.9)
                sx = x + (points[i - 1][0] - x) * t * rnd.uniform(0.2, 1.0)
                sy = y + (LAKE - y) * t * 0.35
                svg.add('<path d="M %.1f %.1f q %.1f %.1f %.1f %.1f" fill="none" stroke="#203050" stroke-width="1.2" opacity="0.22"/>'
                        % (sx, sy, rnd.uniform(-4, 4), 12, rnd.uniform(-8, 8), rnd.uniform(20, 40)))
    if snow:
        for i in range(1, len(points) - 1):
            x, y = points[i]
            if y < points[i - 1][1] and y < points[i + 1][1] and y < snow:
                lx = x + (points[i - 1][0] - x) * 0.28
                ly = y + (points[i - 1][1] - y) * 0.28
                rx = x + (points[i + 1][0] - x) * 0.28
                ry = y + (points[i + 1][1] - y) * 0.28
                svg.add('<path d="M %g %g L %g %g L %g %g L %g %g L %g %g L %g %g Z" fill="#ffffff"/>'
                        % (lx, ly, x, y, rx, ry, (x + rx) / 2, ry - 6, x, (y + ly) / 2 + 10, (x + lx) / 2, ly - 4))


def mountains(svg):
    ridge(svg, [(0, 250), (70, 200), (150, 120), (230, 180), (300, 140), (390, 70), (470, 150), (560, 110), (640, 170),
                (720, 90), (800, 150), (880, 130), (880, LAKE)], svg.linear([(0, "#8aa0c8"), (1, "#b8c8e0")]), snow=200)
    ridge(svg, [(0, 300), (90, 240), (180, 290), (260, 230), (350, 300), (430, 260), (520, 310), (610, 240), (700, 290),
                (790, 250), (880, 290), (880, LAKE)], svg.linear([(0, "#6a8aa8"), (1, "#8aa8b0")]))
    ridge(svg, [(0, 340), (120, 300), (240, 350), (400, 330), (560, 360), (700, 320), (880, 345), (880, LAKE)],
          svg.linear([(0, "#4f8a5a"), (1, "#3a7050")]))


def forest(svg, y, count, hmin, hmax, x0=0, x1=W):
    rnd = svg.rnd
    for _ in range(count):
        x = rnd.uniform(x0, x1)
        pine(svg, x, y + rnd.uniform(-4, 4), rnd.uniform(hmin, hmax),
             dark=rnd.choice(["#1f5a2e", "#184a2a", "#24603a"]), light=rnd.choice(["#3f8a46", "#4a9a50", "#357a40"]))


def cabin(svg, x, base):
    log = svg.linear([(0, "#c88a4a"), (1, "#8a5226")])
    out = ['<rect x="%g" y="%g" width="170" height="90" fill="%s"/>' % (x, base - 90, log)]
    for k in range(9):
        y = base - 90 + k * 10
        out.append('<rect x="%g" y="%g" width="178" height="9" rx="4.5" fill="%s" stroke="#5a3010" stroke-width="0.8"/>' % (x - 4, y, log))
        out.append('<circle cx="%g" cy="%g" r="4" fill="#e0b07a" stroke="#5a3010" stroke-width="0.8"/>' % (x - 4, y + 4.5))
        out.append('<circle cx="%g" cy="%g" r="4" fill="#e0b07a" stroke="#5a3010" stroke-width="0.8"/>' % (x + 174, y + 4.5))
    # Gable and roof.
    out.append('<path d="M %g %g L %g %g L %g %g Z" fill="%s" stroke="#5a3010"/>' % (x, base - 90, x + 85, base - 140, x + 170, base - 90, log))
    for k in range(1, 5):
        y = base - 90 - k * 10
        half = 85 * (1 - k * 10 / 50.0)
        out.append('<path d="M %g %g L %g %g" stroke="#5a3010" stroke-width="1"/>' % (x + 85 - half, y, x + 85 + half, y))
    out.append('<rect x="%g" y="%g" width="16" height="40" fill="#7a6a60" stroke="#4a3a30"/>' % (x + 120, base - 160))
    roof = svg.linear([(0, "#e04a2a"), (1, "#a02a18")])
    out.append('<path d="M %g %g L %g %g L %g %g L %g %g L %g %g L %g %g Z" fill="%s" stroke="#6a1a0a" stroke-width="1.5"/>'
               % (x - 18, base - 84, x + 85, base - 150, x + 188, base - 84, x + 182, base - 78, x + 85, base - 140, x - 12, base - 78, roof))
    for (sx, sy, r, o) in [(x + 128, base - 172, 9, 0.8), (x + 136, base - 190, 12, 0.65), (x + 150, base - 212, 15, 0.5), (x + 172, base - 236, 18, 0.35)]:
        out.append('<circle cx="%g" cy="%g" r="%g" fill="#f0f0f0" opacity="%g"/>' % (sx, sy, r, o))
    # Door, windows, flower boxes.
    out.append('<rect x="%g" y="%g" width="30" height="52" fill="#6a3a18" stroke="#3a1a08" stroke-width="2"/>' % (x + 70, base - 52))
    out.append('<circle cx="%g" cy="%g" r="2.5" fill="#ffd040"/>' % (x + 94, base - 26))
    for wx in (x + 18, x + 118):
        out.append('<rect x="%g" y="%g" width="34" height="30" fill="#ffe9a0" stroke="#4a2a10" stroke-width="3"/>' % (wx, base - 74))
        out.append('<path d="M %g %g v 30 M %g %g h 34" stroke="#4a2a10" stroke-width="2"/>' % (wx + 17, base - 74, wx, base - 59))
        out.append('<rect x="%g" y="%g" width="40" height="8" fill="#8a4a20"/>' % (wx - 3, base - 44))
        for k in range(5):
            out.append('<circle cx="%g" cy="%g" r="4" fill="%s"/>' % (wx + 2 + k * 8, base - 47, ["#ff3a5a", "#ffd040", "#ff7ac0", "#ffffff", "#ff5a2a"][k]))
    out.append('<circle cx="%g" cy="%g" r="7" fill="#ffe9a0" stroke="#4a2a10" stroke-width="2"/>' % (x + 85, base - 112))
    svg.add("".join(out))


def jetty(svg, x0, x1, y):
    plank = svg.linear([(0, "#b07a4a"), (1, "#7a4a22")])
    svg.add('<path d="M %g %g L %g %g L %g %g L %g %g Z" fill="%s"/>' % (x0, y, x1, y - 4, x1, y + 6, x0, y + 12, plank))
    for k in range(int((x1 - x0) / 9)):
        xx = x0 + k * 9
        svg.add('<path d="M %g %g l 0 11" stroke="#5a3010" stroke-width="1"/>' % (xx, y + 0.5 - k * 0.05))
    for xx in range(int(x0) + 6, int(x1), 40):
        svg.add('<rect x="%d" y="%g" width="5" height="26" fill="#5a3a1a"/>' % (xx, y + 6))


def rowboat(svg, x, y):
    svg.add('<path d="M %g %g q 40 18 90 0 l -10 12 q -35 10 -70 0 Z" fill="%s" stroke="#3a1a08"/>'
            '<path d="M %g %g q 40 18 90 0" fill="none" stroke="#ffffff" stroke-width="2"/>'
            '<path d="M %g %g l 60 24" stroke="#c8a070" stroke-width="3"/>'
            '<path d="M %g %g q 40 10 70 0" fill="#2a3a4a" opacity="0.25"/>'
            % (x, y, svg.linear([(0, "#3a8ad8"), (1, "#1a4a88")]), x, y, x + 10, y - 4, x + 10, y + 16))


def main():
    svg = Svg(W, H, seed=67)
    rnd = svg.rnd
    svg.add('<rect width="%d" height="%d" fill="%s"/>' % (W, LAKE, svg.linear([(0, "#3a86e0"), (0.7, "#a8d8f8"), (1, "#e8f4ff")])))
    for (x, y, w) in [(120, 60, 160), (420, 40, 130), (700, 60, 170), (290, 130, 90), (560, 150, 80)]:
        cloud(svg, x, y, w)
    for (x, y, s) in [(330, 90, 9), (355, 78, 7), (610, 100, 8)]:
        bird(svg, x, y, s)
    mountains(svg)
    for y in range(318, LAKE - 10, 14):
        forest(svg, y, 14, 12 + (y - 318) * 0.15, 20 + (y - 318) * 0.2)
    forest(svg, LAKE - 4, 60, 24, 44)
    # Lake: the mirrored landscape, darker, with ripples and reeds.
    svg.add('<rect y="%d" width="%d" height="%d" fill="%s"/>' % (LAKE, W, H - LAKE, svg.linear([(0, "#6aaad8"), (1, "#1f5a8a")])))
    clip = svg.uid("clip")
    svg.defs.append('<clipPath id="%s"><rect y="%d" width="%d" height="%d"/></clipPath>' % (clip, LAKE, W, 150))
    mirror = Svg(W, H, seed=67)
    mountains(mirror)
    forest(mirror, LAKE - 4, 60, 24, 44)
    svg.defs.extend(mirror.defs[2:])
    svg.add('<g clip-path="url(#%s)" opacity="0.45"><g transform="translate(0 %d) scale(1 -1)">%s</g></g>'
            % (clip, 2 * LAKE, "".join(mirror.body)))
    svg.add('<rect y="%d" width="%d" height="%d" fill="%s"/>' % (LAKE, W, H - LAKE,
            svg.linear([(0, "#4a90d0", 0.15), (1, "#1a4a80", 0.8)])))
    waves(svg, 0, W, LAKE + 3, 560, 420, ("#ffffff", "#d8f0ff", "#1a5080"))
    # Near shore on the right with the cabin, meadow at the bottom.
    svg.add('<path d="M 470 %d C 540 420 620 410 700 400 C 780 392 840 392 880 392 L 880 640 L 300 640 C 360 560 420 500 470 %d Z" fill="%s"/>'
            % (470, 470, svg.linear([(0, "#7ac04a"), (1, "#3f8a2a")])))
    svg.add('<path d="M 0 560 C 120 545 220 560 330 600 L 340 640 L 0 640 Z" fill="%s"/>' % svg.linear([(0, "#8ac85a"), (1, "#4f9a30")]))
    forest(svg, 420, 10, 60, 90, 780, 880)
    cabin(svg, 600, 480)
    jetty(svg, 360, 560, 500)
    rowboat(svg, 380, 528)
    grass(svg, 480, W, 470, 640, 1100)
    grass(svg, 0, 330, 560, 650, 500)
    for _ in range(60):
        y = rnd.uniform(500, 640)
        x = rnd.uniform(520, W) if rnd.random() < 0.7 else rnd.uniform(0, 300)
        if (x > 300 or y > 570) and not (590 < x < 780 and y < 490):
            flower(svg, x, y, 4 + (y - 480) / 22, rnd.choice(["#ff4f9a", "#ffffff", "#ffd21a", "#b455ff", "#4f7dff"]))
    # Reeds, rocks and a fence.
    for _ in range(40):
        x = rnd.uniform(0, 300)
        h = rnd.uniform(30, 60)
        svg.add('<path d="M %.1f 570 q 3 %.1f %.1f %.1f" stroke="#4a7a2a" stroke-width="2" fill="none"/>' % (x, -h / 2, rnd.uniform(-6, 6), -h))
        if rnd.random() < 0.4:
            svg.add('<rect x="%.1f" y="%.1f" width="5" height="16" rx="2.5" fill="#7a4a22"/>' % (x - 2, 570 - h * 0.8))
    for (x, y, r) in [(60, 600, 24), (110, 615, 16), (760, 610, 22)]:
        svg.add('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s" stroke="#4a4a4a"/>'
                % (x, y, r, r * 0.65, svg.radial([(0, "#c8c8c8"), (1, "#6a6a6a")], cx=0.35, cy=0.3)))
    for k in range(7):
        x = 800 + k * 14
        svg.add('<rect x="%d" y="520" width="6" height="44" fill="#a07040" stroke="#5a3010"/>' % x)
    svg.add('<path d="M 796 532 L 880 528 M 796 550 L 880 546" stroke="#a07040" stroke-width="5"/>')
    svg.grain()
    sys.stdout.write(svg.text(SIZE))


if __name__ == "__main__":
    main()
