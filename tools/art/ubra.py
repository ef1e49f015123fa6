"""UBRA: a three-masted sailing ship off a palm island (portrait)."""
import sys

from svgkit import Svg, bird, cloud, mix, waves

# Drawn on W x H; the bitmap, SIZE, is the drawing scaled to whole tiles of its 3 x 4 grid
# that a screen 768 pixels high shows at their own size.
W, H = 640, 830
SIZE = 492, 640


def sail(svg, x, top, w, h, bulge):
    fill = svg.linear([(0, "#fffdf2"), (0.6, "#f3e6c4"), (1, "#d4bf8e")], 0, 0, 1, 0)
    d = ("M %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f Z"
         % (x - w / 2, top, x + w / 2, top, x + w / 2 + bulge, top + h / 2, x + w / 2 * 0.92, top + h,
            x - w / 2 * 0.92, top + h, x - w / 2 + bulge, top + h / 2, x - w / 2, top))
    out = ['<path d="%s" fill="%s" stroke="#9a8660" stroke-width="1"/>' % (d, fill)]
    for k in range(1, 4):
        t = k / 4.0
        xs = x - w / 2 + w * t
        out.append('<path d="M %.1f %.1f Q %.1f %.1f %.1f %.1f" fill="none" stroke="#c8b68a" stroke-width="0.8"/>'
                   % (xs, top, xs + bulge, top + h / 2, x - w / 2 * 0.92 + w * 0.92 * t, top + h))
    out.append('<path d="M %.1f %.1f L %.1f %.1f" stroke="#5a3a1a" stroke-width="3" stroke-linecap="round"/>'
               % (x - w / 2 - 4, top, x + w / 2 + 4, top))
    svg.add("".join(out))


def ship(svg, cx, water):
    hull_wood = svg.linear([(0, "#8a4a22"), (0.5, "#5a2c12"), (1, "#3a1a0a")])
    # Reflection.
    svg.add('<path d="M %g %g L %g %g Q %g %g %g %g L %g %g Z" fill="#2a1a10" opacity="0.22"/>'
            % (cx - 210, water, cx + 230, water, cx + 200, water + 70, cx, water + 80, cx - 190, water + 60))
    masts = [(cx - 120, 300), (cx, 250), (cx + 115, 300)]
    # Rigging behind the sails.
    for mx, top in masts:
        for end in (cx - 215, cx + 250):
            svg.add('<path d="M %g %g L %g %g" stroke="#3a2a1a" stroke-width="0.9" opacity="0.7"/>' % (mx, water - 470 + top, end, water - 60))
    for mx, top in masts:
        svg.add('<rect x="%g" y="%g" width="7" height="%g" fill="%s"/>' % (mx - 3.5, water - 520 + top * 0.0 + (top - 250), 470 - (top - 250),
                svg.linear([(0, "#a0703a"), (1, "#5a3a1a")], 0, 0, 1, 0)))
    # Jibs between the foremast and the bowsprit, behind the square sails.
    jib = svg.linear([(0, "#fffdf2"), (1, "#e0cfa0")], 0, 0, 1, 0)
    for k in range(3):
        head = (cx + 119, water - 420 + k * 55)
        tack = (cx + 300 - k * 38, water - 152 + k * 10)
        clew = (cx + 150 + k * 22, water - 140)
        svg.add('<path d="M %g %g L %g %g Q %g %g %g %g Z" fill="%s" stroke="#9a8660"/>'
                % (head + tack + ((tack[0] + clew[0]) / 2 + 6, (tack[1] + clew[1]) / 2 + 14) + clew + (jib,)))
        svg.add('<path d="M %g %g L %g %g" stroke="#3a2a1a" stroke-width="1.2"/>' % (head + tack))
    svg.add('<path d="M %g %g L %g %g" stroke="#5a3a1a" stroke-width="6" stroke-linecap="round"/>' % (cx + 200, water - 100, cx + 300, water - 150))
    for mx, top in masts:
        base = water - 520 + (top - 250)
        scale = 1.0 if mx == cx else 0.88
        sail(svg, mx, base + 30, 70 * scale, 60 * scale, 10)
        sail(svg, mx, base + 30 + 66 * scale, 100 * scale, 80 * scale, 14)
        sail(svg, mx, base + 30 + 152 * scale, 130 * scale, 104 * scale, 18)
        svg.add('<path d="M %g %g l 0 -20 l 24 6 l -24 6" fill="%s"/>' % (mx, base + 8, "#e82a2a"))
        svg.add('<path d="M %g %g l 0 -12" stroke="#5a3a1a" stroke-width="3"/>' % (mx, base + 8))
        svg.add('<rect x="%g" y="%g" width="20" height="6" fill="#6a4220"/>' % (mx - 10, base + 30 + 152 * scale + 104 * scale + 2))
    # Hull.
    hull = ("M %g %g L %g %g Q %g %g %g %g L %g %g L %g %g Q %g %g %g %g Z"
            % (cx - 230, water - 130, cx + 210, water - 110, cx + 250, water - 115, cx + 240, water - 70,
               cx + 170, water + 8, cx - 170, water + 6, cx - 205, water - 40, cx - 230, water - 130))
    clip = svg.uid("clip")
    svg.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (clip, hull))
    svg.add('<path d="%s" fill="%s" stroke="#2a1206" stroke-width="2"/>' % (hull, hull_wood))
    g = ['<g clip-path="url(#%s)">' % clip]
    for k in range(1, 14):
        y = water - 130 + k * 10
        g.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="#2a1206" stroke-width="1" opacity="0.6"/>'
                 % (cx - 240, y - 4, cx, y + 6, cx + 260, y - 8))
    g.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="#ffcc40" stroke-width="5"/>' % (cx - 240, water - 112, cx, water - 96, cx + 260, water - 112))
    g.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="#c8201a" stroke-width="12"/>' % (cx - 240, water - 82, cx, water - 66, cx + 260, water - 84))
    g.append('<path d="M %g %g Q %g %g %g %g" fill="none" stroke="#1a3a5a" stroke-width="18" opacity="0.8"/>' % (cx - 240, water, cx, water + 8, cx + 260, water - 6))
    g.append("</g>")
    svg.add("".join(g))
    for k in range(9):
        x = cx - 160 + k * 40
        svg.add('<circle cx="%g" cy="%g" r="6" fill="#f0d080" stroke="#3a2a10" stroke-width="2"/><circle cx="%g" cy="%g" r="3" fill="#2a2a3a"/>'
                % (x, water - 78 + abs(k - 4) * -0.6, x, water - 78 + abs(k - 4) * -0.6))
    # Stern cabin with windows, railings along the deck.
    svg.add('<path d="M %g %g L %g %g L %g %g L %g %g Z" fill="%s" stroke="#2a1206"/>'
            % (cx - 232, water - 130, cx - 238, water - 175, cx - 150, water - 168, cx - 150, water - 124, hull_wood))
    for k in range(3):
        svg.add('<rect x="%g" y="%g" width="16" height="14" fill="#ffe49a" stroke="#ffcc40" stroke-width="2"/>' % (cx - 222 + k * 24, water - 160))
    svg.add('<path d="M %g %g L %g %g" stroke="#ffcc40" stroke-width="3"/>' % (cx - 238, water - 175, cx - 150, water - 168))
    for k in range(30):
        x = cx - 150 + k * 12
        svg.add('<path d="M %g %g l 0 -12" stroke="#6a3a1a" stroke-width="2"/>' % (x, water - 122 + k * 0.4))
    svg.add('<path d="M %g %g L %g %g" stroke="#6a3a1a" stroke-width="3"/>' % (cx - 150, water - 135, cx + 210, water - 122))
    # Figurehead and the flag at the stern.
    svg.add('<path d="M %g %g q 22 -10 30 -34 q 4 16 -14 40 Z" fill="#ffcc40" stroke="#8a6010"/>' % (cx + 226, water - 100))
    svg.add('<path d="M %g %g L %g %g" stroke="#5a3a1a" stroke-width="3"/>' % (cx - 236, water - 175, cx - 250, water - 235))
    px, py = cx - 250, water - 238
    for k, colour in enumerate(("#e8302a", "#ffffff", "#2a9a3a")):
        y = py + k * 9
        svg.add('<path d="M %g %g Q %g %g %g %g T %g %g L %g %g Q %g %g %g %g T %g %g Z" fill="%s" stroke="#000000" stroke-opacity="0.2" stroke-width="0.5"/>'
                % (px, y, px - 11, y - 5, px - 22, y, px - 44, y, px - 44, y + 9, px - 33, y + 4, px - 22, y + 9, px, y + 9, colour))


def palm(svg, x, base, h, lean):
    trunk = svg.linear([(0, "#b08050"), (1, "#6a4a2a")], 0, 0, 1, 0)
    tx, ty = x + lean, base - h
    svg.add('<path d="M %g %g Q %g %g %g %g L %g %g Q %g %g %g %g Z" fill="%s"/>'
            % (x - 6, base, x + lean * 0.2, base - h * 0.5, tx - 3, ty, tx + 3, ty, x + lean * 0.2 + 8, base - h * 0.5, x + 6, base, trunk))
    for k in range(6):
        t = k / 6.0
        svg.add('<path d="M %g %g l 7 -1" stroke="#5a3a1a" stroke-width="1.2"/>' % (x + lean * t * t - 5 + lean * 0.1 * t, base - h * t))
    leaf = svg.linear([(0, "#6ac040"), (1, "#2a7a2a")])
    for ang, length in [(-170, 60), (-140, 55), (-100, 45), (-60, 55), (-20, 60), (10, 50), (170, 48)]:
        svg.add('<g transform="translate(%g %g) rotate(%g)"><path d="M 0 0 Q %g -16 %g 14 Q %g 2 0 0 Z" fill="%s"/>'
                '<path d="M 0 0 Q %g -8 %g 14" fill="none" stroke="#1e5a1e" stroke-width="1"/></g>'
                % (tx, ty, ang, length * 0.5, length, length * 0.5, leaf, length * 0.5, length))
    for dx in (-4, 4, 0):
        svg.add('<circle cx="%g" cy="%g" r="4.5" fill="#6a4020"/>' % (tx + dx, ty + 5 + abs(dx) * 0.3))


def dolphin(svg, x, y, s, angle):
    body = svg.linear([(0, "#7aa8d8"), (1, "#3a5a88")])
    svg.add('<g transform="translate(%g %g) rotate(%g) scale(%g)">'
            '<path d="M -40 6 Q -10 -22 30 -6 Q 40 -2 48 2 Q 38 4 30 6 Q 0 18 -34 12 L -46 22 L -44 8 L -54 2 Z" fill="%s" stroke="#2a4a70" stroke-width="1"/>'
            '<path d="M -4 -12 L 4 -26 L 10 -10 Z" fill="#4a6a98"/><circle cx="30" cy="-2" r="1.8" fill="#101020"/>'
            '<path d="M -30 10 Q 0 14 28 4" stroke="#d8e8f8" stroke-width="3" fill="none" opacity="0.7"/></g>'
            % (x, y, angle, s, body))


def main():
    svg = Svg(W, H, seed=51)
    rnd = svg.rnd
    horizon = 470
    svg.add('<rect width="%d" height="%d" fill="%s"/>' % (W, horizon + 2, svg.linear([(0, "#2a78d8"), (0.6, "#8ccaf6"), (1, "#e8f6ff")])))
    svg.add('<circle cx="90" cy="130" r="120" fill="%s"/>' % svg.radial([(0, "#fff8d0", 1), (0.3, "#fff4b0", 0.7), (1, "#fff4b0", 0)]))
    svg.add('<circle cx="90" cy="130" r="36" fill="#fffbe0"/>')
    for (x, y, w) in [(470, 70, 170), (250, 40, 110), (120, 300, 120), (560, 250, 130), (360, 170, 90), (40, 420, 80)]:
        cloud(svg, x, y, w)
    for (x, y, s) in [(220, 120, 10), (250, 100, 8), (520, 170, 9), (590, 140, 7), (150, 220, 8)]:
        bird(svg, x, y, s)
    svg.add('<rect y="%d" width="%d" height="%d" fill="%s"/>' % (horizon, W, H - horizon,
            svg.linear([(0, "#4ab0e0"), (0.35, "#1f86c8"), (1, "#0a4a88")])))
    # Palm island on the left, a rocky islet on the right.
    svg.add('<path d="M -20 %d Q 60 %d 200 %d Z" fill="%s"/>' % (horizon + 20, horizon - 40, horizon + 20, svg.linear([(0, "#5ab048"), (1, "#2f7a2a")])))
    svg.add('<path d="M -20 %d Q 90 %d 220 %d Z" fill="#f4dca0"/>' % (horizon + 24, horizon + 4, horizon + 24))
    for (x, h, lean) in [(40, 120, 20), (90, 150, -10), (140, 110, 30)]:
        palm(svg, x, horizon + 10, h, lean)
    svg.add('<path d="M 530 %d L 560 %d L 590 %d L 620 %d L 660 %d Z" fill="%s"/>' % (horizon + 6, horizon - 40, horizon - 25, horizon - 55, horizon + 6,
            svg.linear([(0, "#b0a090"), (1, "#6a5a50")])))
    svg.add('<path d="M 620 %d l -6 -22 l 12 0 Z" fill="#ffffff"/><rect x="614" y="%d" width="12" height="6" fill="#e02a2a"/>' % (horizon - 55, horizon - 72))
    waves(svg, 0, W, horizon + 6, H, 650)
    ship(svg, 300, 700)
    waves(svg, 0, W, 700, H, 160, ("#ffffff", "#d0f0ff"))
    dolphin(svg, 120, 770, 1.2, -20)
    dolphin(svg, 540, 790, 1.0, 15)
    svg.add('<path d="M 70 800 q 25 -16 50 0 q 25 16 50 0" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.8"/>')
    svg.grain()
    sys.stdout.write(svg.text(SIZE))


if __name__ == "__main__":
    main()
