"""NORVELA: a seaside town climbing a hill above its harbour (landscape)."""
import sys

from svgkit import Svg, bird, cloud, mix, pine, round_tree, waves

# Drawn on W x H; the bitmap, SIZE, is the drawing scaled to whole tiles of its 4 x 3 grid
# that a screen 768 pixels high shows at their own size.
W, H = 900, 620
SIZE = 900, 618
WALLS = ["#f6d04d", "#f28b4a", "#e8584f", "#f4efe3", "#8fd0e6", "#f7a6b8", "#b7e07a", "#f3c38f", "#c9b3ef"]
ROOFS = ["#c8452c", "#b23a24", "#d9622f", "#8e3b2a"]


def house(svg, x, base, w, h, wall, roof, windows=True):
    rnd = svg.rnd
    shade = mix(wall, "#000000", 0.22)
    fill = svg.linear([(0, mix(wall, "#ffffff", 0.15)), (1, shade)], 0, 0, 1, 0)
    out = ['<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" stroke="%s" stroke-width="0.8"/>'
           % (x, base - h, w, h, fill, mix(wall, "#000000", 0.4))]
    rh = w * rnd.uniform(0.28, 0.4)
    roof_fill = svg.linear([(0, mix(roof, "#ffffff", 0.2)), (1, mix(roof, "#000000", 0.25))])
    if rnd.random() < 0.7:
        out.append('<path d="M %.1f %.1f L %.1f %.1f L %.1f %.1f Z" fill="%s" stroke="#5a2010" stroke-width="0.8"/>'
                   % (x - 3, base - h, x + w / 2, base - h - rh, x + w + 3, base - h, roof_fill))
        # Tile rows on the roof.
        for k in range(1, 4):
            t = k / 4.0
            out.append('<path d="M %.1f %.1f L %.1f %.1f" stroke="#6e2414" stroke-width="0.6" opacity="0.6"/>'
                       % (x - 3 + (w / 2 + 3) * t, base - h - rh * t, x + w + 3 - (w / 2 + 3) * t, base - h - rh * t))
    else:
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" stroke="#5a2010" stroke-width="0.8"/>'
                   % (x - 2, base - h - rh * 0.45, w + 4, rh * 0.45, roof_fill))
    if rnd.random() < 0.4:
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#9a4a30"/>'
                   % (x + w * 0.7, base - h - rh * 0.9, w * 0.1, rh * 0.6))
    if windows:
        cols = max(1, int(w // 14))
        rows = max(1, int((h - 12) // 16))
        gx = w / cols
        for r in range(rows):
            for c in range(cols):
                wx = x + c * gx + gx * 0.3
                wy = base - h + 6 + r * 16
                if r == rows - 1 and c == cols // 2 and h > 26:
                    out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#6a3b22" rx="2"/>'
                               % (wx, base - 14, gx * 0.4, 14))
                    continue
                glass = "#2d4f6e" if rnd.random() < 0.8 else "#ffe9a0"
                out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="8" fill="%s"/>' % (wx, wy, gx * 0.4, glass))
                out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="8" fill="%s" opacity="0.85"/>'
                           '<rect x="%.1f" y="%.1f" width="%.1f" height="8" fill="%s" opacity="0.85"/>'
                           % (wx - gx * 0.14, wy, gx * 0.12, "#2f7d4a", wx + gx * 0.42, wy, gx * 0.12, "#2f7d4a"))
                if rnd.random() < 0.2:
                    out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="3" fill="#e83a5a"/>' % (wx - 1, wy + 8, gx * 0.4 + 2))
    svg.add("".join(out))


def boat(svg, x, y, s, hull, sail=None, flip=False):
    hull_fill = svg.linear([(0, mix(hull, "#ffffff", 0.2)), (1, mix(hull, "#000000", 0.3))])
    out = ['<g transform="translate(%g %g) scale(%g %g)">' % (x, y, -s if flip else s, s)]
    # Reflection first, then the hull and rigging.
    out.append('<path d="M -30 2 L 30 2 L 22 14 L -24 14 Z" fill="%s" opacity="0.25"/>' % hull)
    out.append('<path d="M -34 -10 L 34 -10 L 24 2 L -26 2 Z" fill="%s" stroke="#2a1a10" stroke-width="1"/>' % hull_fill)
    out.append('<path d="M -34 -10 L 34 -10" stroke="#ffffff" stroke-width="2"/>')
    out.append('<path d="M -31 -6 L 31 -6" stroke="%s" stroke-width="1.5"/>' % mix(hull, "#ffffff", 0.5))
    if sail:
        out.append('<path d="M 0 -12 L 0 -70" stroke="#5a3a20" stroke-width="2"/>')
        out.append('<path d="M 2 -68 Q 24 -40 26 -14 L 2 -14 Z" fill="%s" stroke="#a0a0a0" stroke-width="0.8"/>'
                   % svg.linear([(0, "#ffffff"), (1, sail)], 0, 0, 1, 0))
        out.append('<path d="M -2 -60 Q -16 -38 -20 -14 L -2 -14 Z" fill="%s" stroke="#a0a0a0" stroke-width="0.8"/>'
                   % svg.linear([(0, sail), (1, "#ffffff")], 0, 0, 1, 0))
        out.append('<path d="M 0 -70 L 8 -66 L 0 -62 Z" fill="#e03030"/>')
    else:
        out.append('<rect x="-12" y="-22" width="22" height="12" fill="#f4f0e0" stroke="#604030" stroke-width="1"/>')
        out.append('<rect x="-8" y="-19" width="5" height="5" fill="#3a6a9a"/><rect x="1" y="-19" width="5" height="5" fill="#3a6a9a"/>')
    out.append("</g>")
    svg.add("".join(out))


def lighthouse(svg, x, base, h):
    body = svg.linear([(0, "#ffffff"), (0.6, "#e8e8e8"), (1, "#b0b0b0")], 0, 0, 1, 0)
    red = svg.linear([(0, "#ff5a4a"), (0.6, "#e02a20"), (1, "#a01810")], 0, 0, 1, 0)
    out = ['<path d="M %g %g L %g %g L %g %g L %g %g Z" fill="%s"/>' % (x - 16, base, x - 10, base - h, x + 10, base - h, x + 16, base, body)]
    for k in range(4):
        y0 = base - h * (0.1 + 0.22 * k)
        y1 = y0 - h * 0.11
        t0, t1 = (base - y0) / h, (base - y1) / h
        out.append('<path d="M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" fill="%s"/>'
                   % (x - 16 + 6 * t0, y0, x - 16 + 6 * t1, y1, x + 16 - 6 * t1, y1, x + 16 - 6 * t0, y0, red))
    out.append('<rect x="%g" y="%g" width="28" height="5" fill="#303030"/>' % (x - 14, base - h - 5))
    out.append('<rect x="%g" y="%g" width="16" height="14" fill="#fff6a0" stroke="#303030" stroke-width="2"/>' % (x - 8, base - h - 19))
    out.append('<path d="M %g %g L %g %g L %g %g Z" fill="#c02a20"/>' % (x - 11, base - h - 19, x, base - h - 31, x + 11, base - h - 19))
    beam = svg.linear([(0, "#fff8c0", 0.7), (1, "#fff8c0", 0)], 0, 0, 1, 0)
    out.append('<path d="M %g %g L %g %g L %g %g Z" fill="%s"/>' % (x + 8, base - h - 12, x + 120, base - h - 36, x + 120, base - h + 10, beam))
    svg.add("".join(out))


def main():
    svg = Svg(W, H, seed=23)
    rnd = svg.rnd
    horizon = 262
    svg.add('<rect width="%d" height="%d" fill="%s"/>' % (W, horizon, svg.linear([(0, "#3d8fe0"), (0.7, "#9ccff5"), (1, "#e6f4ff")])))
    for (x, y, w) in [(90, 70, 150), (330, 40, 120), (250, 150, 100), (560, 60, 170), (800, 40, 120), (470, 170, 80)]:
        cloud(svg, x, y, w)
    for (x, y, s) in [(180, 120, 10), (210, 105, 8), (400, 95, 11), (650, 130, 9), (120, 200, 7)]:
        bird(svg, x, y, s, "#ffffff" if y > 150 else "#40485a")
    # Sea down to the bottom of the picture.
    svg.add('<rect y="%d" width="%d" height="%d" fill="%s"/>' % (horizon, W, H - horizon,
            svg.linear([(0, "#5fb4e8"), (0.3, "#2f8fd0"), (1, "#0f5a9a")])))
    svg.add('<rect y="%d" width="%d" height="3" fill="#ffffff" opacity="0.5"/>' % (horizon, W))
    waves(svg, 0, W, horizon + 4, H, 520)
    # Distant island and sailboats.
    svg.add('<path d="M 0 %d Q 60 %d 140 %d Z" fill="#6f9ab8"/>' % (horizon, horizon - 26, horizon))
    for (x, s, c) in [(230, 0.35, "#ffd040"), (300, 0.28, "#ff7050"), (60, 0.3, "#ffffff")]:
        boat(svg, x, horizon + 12, s, "#f4f4f4", c)
    # The hill with its town.
    hill = svg.linear([(0, "#8dbf5a"), (1, "#4f8a36")])
    svg.add('<path d="M 330 470 C 420 380 470 230 600 170 C 690 130 800 110 900 100 L 900 470 Z" fill="%s"/>' % hill)
    for x, y in [(560, 190), (640, 150), (700, 140), (880, 118), (820, 120), (760, 130)]:
        pine(svg, x, y + 8, rnd.uniform(34, 46))
    # Church with a bell tower on the hilltop.
    wall = svg.linear([(0, "#fff8e8"), (1, "#d8cbb0")], 0, 0, 1, 0)
    svg.add('<rect x="730" y="110" width="34" height="80" fill="%s" stroke="#8a7a60"/>' % wall)
    svg.add('<path d="M 726 110 L 747 70 L 768 110 Z" fill="#3a7a9a"/><circle cx="747" cy="128" r="7" fill="#ffffff" stroke="#504030" stroke-width="2"/>'
            '<path d="M 747 128 L 747 123 M 747 128 L 751 130" stroke="#302010" stroke-width="1.5"/>'
            '<path d="M 740 150 q 7 -12 14 0 v 14 h -14 Z" fill="#4a3a2a"/><path d="M 747 70 L 747 58 M 742 63 L 752 63" stroke="#e0b030" stroke-width="2"/>')
    svg.add('<rect x="764" y="150" width="80" height="40" fill="%s" stroke="#8a7a60"/><path d="M 760 150 L 804 126 L 848 150 Z" fill="#c8452c"/>' % wall)
    for k in range(4):
        svg.add('<path d="M %d 176 q 5 -12 10 0 Z" fill="#4a3a2a"/><rect x="%d" y="176" width="10" height="6" fill="#4a3a2a"/>' % (772 + k * 18, 772 + k * 18))
    rows = [(220, 18, 22, 610), (262, 22, 26, 545), (308, 26, 30, 495), (356, 30, 34, 455), (406, 34, 40, 410), (452, 38, 44, 360)]
    for base, wmin, hmin, start in rows:
        x = start + rnd.uniform(-10, 5)
        while x < W:
            w = rnd.uniform(wmin, wmin * 1.6)
            h = rnd.uniform(hmin, hmin * 1.6)
            if not (base < 200 and 720 < x < 850):
                house(svg, x, base, w, h, rnd.choice(WALLS), rnd.choice(ROOFS))
            x += w + rnd.uniform(1, 6)
            if rnd.random() < 0.15:
                round_tree(svg, x + 6, base, rnd.uniform(8, 12))
                x += 14
    # Quay with its stones, lamps and bollards.
    quay = svg.linear([(0, "#d9c7a0"), (1, "#a08a60")])
    svg.add('<path d="M 330 470 L 900 470 L 900 500 L 312 500 Z" fill="%s"/>' % quay)
    for x in range(318, 900, 22):
        for y, off in ((476, 0), (488, 11)):
            svg.add('<rect x="%d" y="%d" width="20" height="11" fill="none" stroke="#7a6440" stroke-width="0.8"/>' % (x + off - 11, y))
    for x in range(360, 900, 90):
        svg.add('<path d="M %d 470 L %d 425" stroke="#2a2a2a" stroke-width="2.5"/><circle cx="%d" cy="422" r="5" fill="#ffe070" stroke="#2a2a2a" stroke-width="1.5"/>' % (x, x, x))
        svg.add('<rect x="%d" y="462" width="8" height="8" rx="2" fill="#303030"/>' % (x + 40))
    svg.add('<path d="M 360 426 Q 395 452 430 448 %s" fill="none" stroke="#404040" stroke-width="1"/>'
            % " ".join("Q %d 452 %d 448" % (x + 35, x + 70) for x in range(430, 900, 70)))
    for k, x in enumerate(range(430, 900, 70)):
        svg.add('<path d="M %d 470 l -14 -22 l 28 0 Z" fill="%s"/><path d="M %d 448 l 0 -6" stroke="#555"/>' % (x, ["#ff5a5a", "#ffffff", "#2a8aff", "#ffd040"][k % 4], x))
    svg.add('<path d="M 312 500 L 900 500 L 900 512 L 312 512 Z" fill="#1a4a7a" opacity="0.5"/>')
    # Rocky point with the lighthouse.
    svg.add('<path d="M 40 %d Q 70 420 130 400 Q 190 395 230 440 Q 250 470 270 %d Z" fill="%s"/>'
            % (500, 500, svg.linear([(0, "#a89a8a"), (1, "#5a5048")])))
    for (x, y, r) in [(70, 470, 16), (110, 440, 20), (160, 430, 18), (210, 455, 17), (250, 485, 14), (130, 480, 22)]:
        svg.add('<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s" stroke="#4a4038" stroke-width="1"/>'
                % (x, y, r, r * 0.7, svg.radial([(0, "#c8bcae"), (1, "#6a6058")], cx=0.35, cy=0.3)))
    lighthouse(svg, 150, 420, 130)
    waves(svg, 30, 290, 488, 512, 40, ("#ffffff",))
    # Boats in the harbour.
    for (x, y, s, hull, sail, flip) in [(400, 540, 0.9, "#e03a2a", None, False), (520, 560, 1.1, "#2a6ad0", "#ffd040", True),
                                        (650, 545, 0.9, "#f0c020", None, True), (780, 565, 1.2, "#ffffff", "#ff6040", False),
                                        (300, 590, 1.0, "#30a060", None, False), (120, 575, 1.2, "#8a4ad0", "#ffffff", True),
                                        (860, 600, 0.8, "#ff8a30", None, False)]:
        boat(svg, x, y, s, hull, sail, flip)
    svg.grain()
    sys.stdout.write(svg.text(SIZE))


if __name__ == "__main__":
    main()
