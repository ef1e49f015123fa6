"""LEPKE: a butterfly over a summer meadow (nearly square)."""
import math
import sys

from svgkit import Svg, bird, cloud, flower, grass, mix, round_tree

# Drawn on W x H; the bitmap, SIZE, is the drawing scaled to whole tiles of its 4 x 4 grid
# that a screen 768 pixels high shows at their own size.
W, H = 780, 720
SIZE = 692, 640


def bezier_points(p, n):
    """n points along a cubic Bezier given as four (x, y) pairs."""
    out = []
    for i in range(n):
        t = (i + 0.5) / n
        a = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t ** 2, t ** 3
        out.append((sum(a[k] * p[k][0] for k in range(4)), sum(a[k] * p[k][1] for k in range(4))))
    return out


FORE = [((-6, -18), (-60, -130), (-175, -200), (-232, -168)),
        ((-232, -168), (-262, -120), (-222, -40), (-172, -2)),
        ((-172, -2), (-120, 20), (-40, 16), (-6, 6))]
HIND = [((-6, 6), (-70, 8), (-176, 26), (-192, 100)),
        ((-192, 100), (-200, 168), (-124, 210), (-72, 192)),
        ((-72, 192), (-36, 176), (-14, 112), (-4, 40))]


def path_of(segments):
    d = "M %g %g " % segments[0][0]
    for s in segments:
        d += "C %g %g, %g %g, %g %g " % (s[1] + s[2] + s[3])
    return d + "Z"


def wing(svg, segments, fill, veins, spots, eyes, clip_id):
    d = path_of(segments)
    out = ['<clipPath id="%s"><path d="%s"/></clipPath>' % (clip_id, d)]
    svg.defs.append(out[0])
    g = ['<path d="%s" fill="%s"/>' % (d, fill)]
    g.append('<g clip-path="url(#%s)">' % clip_id)
    for v in veins:
        g.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="#2a1208" stroke-width="3.2" '
                 'stroke-linecap="round" opacity="0.85"/>' % v)
    # Dark border with two rows of white dots along the outer edge.
    g.append('<path d="%s" fill="none" stroke="#1e0d06" stroke-width="34"/>' % d)
    g.append('<path d="%s" fill="none" stroke="#3a1a0a" stroke-width="4" transform="translate(0 0)"/>' % d)
    g.append("</g>")
    for (x, y, r) in spots:
        g.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fffbe8"/>' % (x, y, r))
    for (x, y, r) in eyes:
        g.append('<circle cx="%g" cy="%g" r="%g" fill="#1a0a05"/>' % (x, y, r))
        g.append('<circle cx="%g" cy="%g" r="%g" fill="#ffd23a"/>' % (x, y, r * 0.78))
        g.append('<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (x, y, r * 0.58, svg.radial([(0, "#7fe0ff"), (1, "#1043c8")])))
        g.append('<circle cx="%g" cy="%g" r="%g" fill="#120a30"/>' % (x, y, r * 0.3))
        g.append('<circle cx="%g" cy="%g" r="%g" fill="#ffffff"/>' % (x - r * 0.15, y - r * 0.15, r * 0.12))
    return "".join(g)


def edge_spots(segments, counts, inset):
    spots = []
    for seg, n in zip(segments, counts):
        pts = bezier_points(seg, n)
        for (x, y) in pts:
            # Pull each point towards the wing's middle.
            cx, cy = -120, 0 if seg[0][1] < 5 else 100
            dx, dy = cx - x, cy - y
            d = math.hypot(dx, dy) or 1
            for k, (off, r) in enumerate(inset):
                spots.append((x + dx / d * off, y + dy / d * off, r))
    return spots


def butterfly(svg, x, y, scale, angle):
    fore_fill = svg.radial([(0, "#ffe27a"), (0.45, "#ff9a12"), (0.8, "#f25c05"), (1, "#c9280c")],
                           cx=0.85, cy=0.8, r=0.95)
    hind_fill = svg.radial([(0, "#fff08a"), (0.5, "#ffad1f"), (1, "#e0440a")], cx=0.9, cy=0.1, r=1.0)
    fore_veins = [(-8, -10, -80, -110, -200, -160), (-8, -6, -110, -70, -228, -110),
                  (-8, -2, -120, -30, -214, -55), (-8, 2, -110, 5, -175, -5),
                  (-60, -30, -120, -80, -150, -150)]
    hind_veins = [(-6, 10, -90, 25, -185, 90), (-6, 16, -100, 70, -170, 160),
                  (-6, 22, -70, 110, -105, 200), (-6, 30, -40, 120, -50, 180)]
    fore_spots = edge_spots(FORE[:2], (9, 7), [(7, 4.2), (19, 2.6)])
    hind_spots = edge_spots(HIND[:2], (7, 7), [(7, 4.2), (19, 2.6)])
    half = (wing(svg, FORE, fore_fill, fore_veins, fore_spots, [(-150, -96, 24)], svg.uid("clip")) +
            wing(svg, HIND, hind_fill, hind_veins, hind_spots, [(-112, 104, 30)], svg.uid("clip")))
    half_r = (wing(svg, FORE, fore_fill, fore_veins, fore_spots, [(-150, -96, 24)], svg.uid("clip")) +
              wing(svg, HIND, hind_fill, hind_veins, hind_spots, [(-112, 104, 30)], svg.uid("clip")))
    body_fill = svg.linear([(0, "#4a3428"), (0.5, "#1a100a"), (1, "#3a2618")], 0, 0, 1, 0)
    body = ['<ellipse cx="0" cy="-26" rx="11" ry="13" fill="%s"/>' % body_fill,
            '<ellipse cx="0" cy="30" rx="10" ry="62" fill="%s"/>' % body_fill]
    for i in range(8):
        body.append('<path d="M -9 %g q 9 5 18 0" fill="none" stroke="#8a6a50" stroke-width="1.4"/>' % (-10 + i * 11))
    body.append('<circle cx="0" cy="-44" r="9" fill="#241610"/>')
    body.append('<circle cx="-5" cy="-47" r="2.2" fill="#ffffff" opacity="0.7"/>')
    body.append('<circle cx="5" cy="-47" r="2.2" fill="#ffffff" opacity="0.7"/>')
    for s in (-1, 1):
        body.append('<path d="M %g -50 Q %g -110 %g -140" fill="none" stroke="#1a100a" stroke-width="3" '
                    'stroke-linecap="round"/>' % (s * 3, s * 20, s * 62))
        body.append('<circle cx="%g" cy="-141" r="6" fill="#1a100a"/>' % (s * 62))
        body.append('<circle cx="%g" cy="-143" r="2" fill="#ffe9a0"/>' % (s * 60))
    shadow = '<ellipse cx="10" cy="380" rx="200" ry="26" fill="#1f4a10" opacity="0.18" filter="url(#soft)"/>'
    svg.add('<g transform="translate(%g %g) rotate(%g) scale(%g)">%s<g>%s</g><g transform="scale(-1 1)">%s</g>%s</g>'
            % (x, y, angle, scale, shadow, half, half_r, "".join(body)))


def small_butterfly(svg, x, y, s, colour, angle):
    wing_fill = svg.radial([(0, mix(colour, "#ffffff", 0.6)), (1, colour)], cx=0.3, cy=0.3, r=0.8)
    svg.add('<g transform="translate(%g %g) rotate(%g) scale(%g)">'
            '<path d="M 0 0 C -14 -26 -34 -22 -30 -6 C -28 4 -12 4 0 2 Z" fill="%s" stroke="#40205a" stroke-width="1.5"/>'
            '<path d="M 0 0 C 14 -26 34 -22 30 -6 C 28 4 12 4 0 2 Z" fill="%s" stroke="#40205a" stroke-width="1.5"/>'
            '<path d="M 0 2 C -10 6 -22 18 -14 24 C -8 26 -2 14 0 4 Z" fill="%s" stroke="#40205a" stroke-width="1.5"/>'
            '<path d="M 0 2 C 10 6 22 18 14 24 C 8 26 2 14 0 4 Z" fill="%s" stroke="#40205a" stroke-width="1.5"/>'
            '<circle cx="-18" cy="-10" r="3.5" fill="#ffffff" opacity="0.8"/><circle cx="18" cy="-10" r="3.5" fill="#ffffff" opacity="0.8"/>'
            '<rect x="-1.8" y="-8" width="3.6" height="22" rx="1.8" fill="#2a1a30"/>'
            '<path d="M -1 -8 q -4 -8 -8 -12 M 1 -8 q 4 -8 8 -12" stroke="#2a1a30" stroke-width="1.2" fill="none"/></g>'
            % (x, y, angle, s, wing_fill, wing_fill, wing_fill, wing_fill))


def ladybird(svg, x, y, s, angle):
    svg.add('<g transform="translate(%g %g) rotate(%g) scale(%g)">'
            '<ellipse cx="0" cy="0" rx="11" ry="13" fill="%s" stroke="#300" stroke-width="1"/>'
            '<path d="M 0 -13 L 0 13" stroke="#200" stroke-width="1.2"/>'
            '<circle cx="0" cy="-14" r="6" fill="#111"/>'
            '<circle cx="-5" cy="-3" r="2.6" fill="#111"/><circle cx="5" cy="-3" r="2.6" fill="#111"/>'
            '<circle cx="-6" cy="6" r="2.2" fill="#111"/><circle cx="6" cy="6" r="2.2" fill="#111"/>'
            '<ellipse cx="-4" cy="-7" rx="3" ry="1.6" fill="#fff" opacity="0.6"/></g>'
            % (x, y, angle, s, svg.radial([(0, "#ff6a50"), (1, "#c00a00")], cx=0.35, cy=0.3)))


def leaf(svg, x, y, length, angle, colour="#3f9a2a"):
    fill = svg.linear([(0, mix(colour, "#ffff90", 0.3)), (1, mix(colour, "#003000", 0.3))], 0, 0, 1, 1)
    svg.add('<g transform="translate(%g %g) rotate(%g)">'
            '<path d="M 0 0 Q %g %g %g 0 Q %g %g 0 0 Z" fill="%s"/>'
            '<path d="M 0 0 L %g 0" stroke="%s" stroke-width="1.2"/></g>'
            % (x, y, angle, length * 0.5, -length * 0.3, length, length * 0.5, length * 0.3, fill, length * 0.9,
               mix(colour, "#002000", 0.4)))


def stem_flower(svg, x, y, h, colour, r):
    rnd = svg.rnd
    lean = rnd.uniform(-12, 12)
    svg.add('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="#2f7a22" stroke-width="2.5"/>'
            % (x, y, x + lean * 0.2, y - h * 0.5, x + lean, y - h))
    leaf(svg, x + lean * 0.1, y - h * 0.35, r * 1.6, rnd.choice([-40, 200]))
    flower(svg, x + lean, y - h, r, colour)


def main():
    svg = Svg(W, H, seed=11)
    rnd = svg.rnd
    svg.add('<rect width="%d" height="%d" fill="%s"/>' % (W, H, svg.linear([(0, "#4aa3f0"), (0.45, "#9fd4fb"), (0.55, "#d8f0ff")])))
    svg.add('<circle cx="660" cy="90" r="150" fill="%s"/>' % svg.radial([(0, "#fffbe0", 1), (0.25, "#fff3a0", 0.9), (1, "#fff3a0", 0)]))
    svg.add('<circle cx="660" cy="90" r="42" fill="%s"/>' % svg.radial([(0, "#ffffff"), (0.7, "#fff6b0"), (1, "#ffe060")]))
    for i in range(16):
        a = i * math.pi / 8
        svg.add('<path d="M %.1f %.1f L %.1f %.1f" stroke="#fff4b0" stroke-width="3" opacity="0.6" stroke-linecap="round"/>'
                % (660 + 54 * math.cos(a), 90 + 54 * math.sin(a), 660 + 74 * math.cos(a), 90 + 74 * math.sin(a)))
    for (x, y, w) in [(140, 80, 190), (420, 55, 140), (300, 160, 110), (60, 210, 120), (560, 220, 150), (740, 260, 90)]:
        cloud(svg, x, y, w)
    for (x, y, s) in [(250, 110, 9), (275, 125, 7), (520, 140, 8)]:
        bird(svg, x, y, s)
    # Far hills, near hills, meadow.
    svg.add('<path d="M 0 330 C 120 270 220 300 330 290 C 450 270 560 250 780 300 L 780 420 L 0 420 Z" fill="%s"/>'
            % svg.linear([(0, "#8fb8d8"), (1, "#b9d9c0")]))
    svg.add('<path d="M 0 380 C 160 320 300 360 420 340 C 560 318 660 330 780 350 L 780 720 L 0 720 Z" fill="%s"/>'
            % svg.linear([(0, "#7cc24a"), (0.4, "#4d9e2c"), (1, "#2f7419")]))
    for x in range(20, 780, 70):
        round_tree(svg, x + rnd.uniform(-20, 20), 352 + rnd.uniform(-14, 8) - (x > 300) * 10, rnd.uniform(13, 20),
                   rnd.choice(["#3d8b2f", "#4f9a30", "#2f7a3a"]))
    grass(svg, 0, W, 360, 470, 700)
    palette = ["#ff4f9a", "#ffffff", "#ffd21a", "#b455ff", "#ff6a2a", "#4f7dff", "#ff2a4a"]
    for _ in range(120):
        y = rnd.uniform(380, 480)
        flower(svg, rnd.uniform(0, W), y, 3 + (y - 380) / 22, rnd.choice(palette))
    grass(svg, 0, W, 460, 600, 900)
    for _ in range(60):
        y = rnd.uniform(480, 620)
        stem_flower(svg, rnd.uniform(0, W), y, rnd.uniform(20, 50), rnd.choice(palette), 6 + (y - 470) / 16)
    grass(svg, 0, W, 590, 735, 900)
    for _ in range(26):
        stem_flower(svg, rnd.uniform(0, W), rnd.uniform(650, 740), rnd.uniform(40, 90), rnd.choice(palette), rnd.uniform(13, 19))
    leaf(svg, 70, 650, 70, -30)
    ladybird(svg, 104, 630, 1.1, 30)
    butterfly(svg, 392, 318, 1.05, -8)
    small_butterfly(svg, 110, 300, 1.3, "#3fa0ff", -20)
    small_butterfly(svg, 690, 470, 1.1, "#ffe040", 25)
    small_butterfly(svg, 640, 620, 0.9, "#ff70c0", -10)
    svg.grain()
    sys.stdout.write(svg.text(SIZE))


if __name__ == "__main__":
    main()
