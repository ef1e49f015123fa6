"""DOMPA: hot-air balloons rising over fields at dawn (portrait)."""
import math
import sys

from svgkit import Svg, bird, cloud, grass, mix, pine, round_tree

# Drawn on W x H; the bitmap, SIZE, is the drawing scaled to whole tiles of its 3 x 4 grid
# that a screen 768 pixels high shows at their own size.
W, H = 600, 820
SIZE = 468, 640
SCHEMES = [("#e8302a", "#ffd23a"), ("#2a7ae8", "#ffffff"), ("#7a3ad0", "#ff9a2a"), ("#18a868", "#fff05a"),
           ("#ff5aa0", "#5ad0ff"), ("#ff7a1a", "#2a3aa0"), ("#d02060", "#ffe0f0"), ("#ffd000", "#e02a2a"),
           ("#30c0c0", "#ff6060")]


def half_width(t, r):
    """Envelope half-width at height fraction t (0 top, 1 mouth)."""
    if t < 0.62:
        u = (t - 0.42) / 0.42
        return r * math.sqrt(max(0.0, 1 - u * u)) if t > 0 else 0.0
    edge = r * math.sqrt(max(0.0, 1 - (0.2 / 0.42) ** 2))
    return edge + (0.24 * r - edge) * ((t - 0.62) / 0.38) ** 0.85


def balloon(svg, cx, top, r, colours, gores=10, band=True, basket=True):
    height = 2.35 * r
    steps = 40
    ts = [i / steps for i in range(steps + 1)]
    ys = [top + t * height for t in ts]

    def gore_x(k, i):
        u = -1 + 2.0 * k / gores
        return cx + half_width(ts[i], r) * math.sin(u * math.pi / 2)

    outline = ["%.1f,%.1f" % (gore_x(gores, i), ys[i]) for i in range(steps + 1)]
    outline += ["%.1f,%.1f" % (gore_x(0, i), ys[i]) for i in range(steps, -1, -1)]
    clip = svg.uid("clip")
    svg.defs.append('<clipPath id="%s"><polygon points="%s"/></clipPath>' % (clip, " ".join(outline)))
    out = []
    if basket:
        mouth = top + height
        for dx in (-0.22, -0.08, 0.08, 0.22):
            out.append('<path d="M %.1f %.1f L %.1f %.1f" stroke="#4a3020" stroke-width="%.1f"/>'
                       % (cx + dx * r, mouth - 2, cx + dx * r * 0.7, mouth + r * 0.32, max(0.6, r * 0.015)))
        bw, bh = r * 0.32, r * 0.22
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="#4a2a10" stroke-width="%.1f"/>'
                   % (cx - bw / 2, mouth + r * 0.3, bw, bh, r * 0.03,
                      svg.linear([(0, "#c8905a"), (1, "#7a4a22")], 0, 0, 1, 0), max(0.6, r * 0.015)))
        if r > 40:
            for k in range(1, 4):
                out.append('<path d="M %.1f %.1f h %.1f" stroke="#5a3414" stroke-width="1"/>' % (cx - bw / 2, mouth + r * 0.3 + bh * k / 4, bw))
            for dx in (-0.08, 0.06):
                out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#f0c8a0"/>' % (cx + dx * r, mouth + r * 0.27, r * 0.045))
    out.append('<g clip-path="url(#%s)">' % clip)
    for k in range(gores):
        pts = ["%.1f,%.1f" % (gore_x(k, i), ys[i]) for i in range(steps + 1)]
        pts += ["%.1f,%.1f" % (gore_x(k + 1, i), ys[i]) for i in range(steps, -1, -1)]
        out.append('<polygon points="%s" fill="%s"/>' % (" ".join(pts), colours[k % 2]))
    if band:
        y = top + height * 0.55
        zig = "".join("L %.1f %.1f " % (cx - r + j * r / 6, y + (r * 0.09 if j % 2 else 0)) for j in range(13))
        out.append('<path d="M %.1f %.1f %s L %.1f %.1f L %.1f %.1f Z" fill="%s"/>'
                   % (cx - r, y, zig, cx + r, y + r * 0.22, cx - r, y + r * 0.22, mix(colours[0], "#000000", 0.35)))
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" opacity="0.9"/>'
                   % (cx - r, y + r * 0.22, 2 * r, r * 0.05, colours[1]))
    for k in range(1, gores):
        pts = " ".join("%.1f,%.1f" % (gore_x(k, i), ys[i]) for i in range(steps + 1))
        out.append('<polyline points="%s" fill="none" stroke="#000000" stroke-opacity="0.18" stroke-width="%.1f"/>' % (pts, max(0.5, r * 0.012)))
    out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
               % (cx - r, top, 2 * r, height, svg.radial([(0, "#ffffff", 0.55), (0.45, "#ffffff", 0), (0.8, "#000000", 0.12), (1, "#000000", 0.35)],
                                                        cx=0.35, cy=0.3, r=0.75)))
    out.append("</g>")
    out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#503020"/>' % (cx - 0.25 * r, top + height - r * 0.04, 0.5 * r, r * 0.06))
    svg.add("".join(out))


def fields(svg, y0, y1):
    """Patchwork of fields between y0 (far) and y1, lines of crops in each."""
    rnd = svg.rnd
    colours = ["#9ccc4a", "#e8cf5a", "#6fae3a", "#c9d86a", "#f0b84a", "#58a040", "#b8e070", "#d8a040"]
    band_y = y0
    band = 0
    while band_y < y1:
        bh = 10 + band * 9
        x = rnd.uniform(-60, 0)
        vp = W / 2
        while x < W:
            fw = rnd.uniform(90, 200) * (0.6 + band * 0.25)
            c = rnd.choice(colours)
            def px(xx, yy):
                return vp + (xx - vp) * (1 + (yy - y0) / 260.0)
            a, b = px(x, band_y), px(x + fw, band_y)
            cc, d = px(x + fw, band_y + bh), px(x, band_y + bh)
            svg.add('<path d="M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" fill="%s" stroke="#4a7a2a" stroke-width="%.1f"/>'
                    % (a, band_y, b, band_y, cc, band_y + bh, d, band_y + bh, c, 0.8 + band * 0.3))
            for j in range(1, 6):
                t = j / 6
                svg.add('<path d="M %.1f %.1f L %.1f %.1f" stroke="%s" stroke-width="%.1f" opacity="0.5"/>'
                        % (a + (b - a) * t, band_y, d + (cc - d) * t, band_y + bh, mix(c, "#000000", 0.25), 0.5 + band * 0.2))
            x += fw
        band_y += bh
        band += 1
        if band % 2 == 0:
            for _ in range(int(6 + band * 2)):
                round_tree(svg, rnd.uniform(0, W), band_y, 4 + band * 1.6, rnd.choice(["#3d8b2f", "#2f7a3a", "#4f9a30"]))


def person(svg, x, y, s, shirt):
    svg.add('<g transform="translate(%g %g) scale(%g)"><rect x="-3" y="-16" width="6" height="10" rx="2" fill="%s"/>'
            '<path d="M -2.5 -6 L -3 0 M 2.5 -6 L 3 0" stroke="#2a3a5a" stroke-width="2.4"/>'
            '<circle cx="0" cy="-19" r="3.2" fill="#f0c8a0"/></g>' % (x, y, s, shirt))


def main():
    svg = Svg(W, H, seed=37)
    rnd = svg.rnd
    horizon = 560
    svg.add('<rect width="%d" height="%d" fill="%s"/>' % (W, horizon + 20, svg.linear(
        [(0, "#2f6fc8"), (0.45, "#7ab6ec"), (0.75, "#f7c8b8"), (0.92, "#ffd890"), (1, "#fff0c0")])))
    svg.add('<circle cx="120" cy="%d" r="170" fill="%s"/>' % (horizon - 10, svg.radial([(0, "#fff6c0", 0.95), (1, "#ffd080", 0)])))
    svg.add('<circle cx="120" cy="%d" r="34" fill="#fff4c8"/>' % (horizon - 16))
    for (x, y, w) in [(90, 120, 130), (470, 80, 150), (300, 250, 110), (540, 330, 120), (60, 380, 100), (330, 460, 170)]:
        cloud(svg, x, y, w, "#fff8f4", "#f0c4c8")
    for (x, y, s) in [(230, 420, 6), (250, 410, 5), (430, 200, 6)]:
        bird(svg, x, y, s, "#504060")
    # Far balloons first, near ones last.
    far = [(40, 300, 14), (190, 190, 16), (400, 330, 13), (560, 220, 15), (250, 500, 11), (480, 470, 12), (150, 440, 12), (330, 150, 12)]
    for i, (x, y, r) in enumerate(far):
        balloon(svg, x, y, r, SCHEMES[(i + 3) % len(SCHEMES)], gores=8, band=False, basket=True)
    # Hills and fields.
    svg.add('<path d="M 0 %d C 120 520 200 545 300 540 C 420 530 500 515 600 535 L 600 600 L 0 600 Z" fill="%s"/>'
            % (horizon, svg.linear([(0, "#8f8ac8"), (1, "#a8b0c8")])))
    svg.add('<rect y="%d" width="%d" height="%d" fill="#7aae3a"/>' % (horizon + 12, W, H - horizon - 12))
    fields(svg, horizon + 12, 720)
    # Meadow in front, where a balloon is being filled.
    svg.add('<path d="M 0 700 C 150 690 300 705 600 690 L 600 820 L 0 820 Z" fill="%s"/>' % svg.linear([(0, "#5aa83a"), (1, "#2f7a22")]))
    grass(svg, 0, W, 700, 830, 1400)
    for x in (40, 560):
        pine(svg, x, 760, 120)
    svg.add('<ellipse cx="420" cy="770" rx="110" ry="22" fill="#204a10" opacity="0.25"/>')
    # A balloon lying on the meadow, half filled, its mouth towards the burner.
    svg.add('<g transform="translate(330 742) rotate(90) scale(0.62 1.45)">')
    balloon(svg, 0, -141, 60, SCHEMES[3], gores=10, basket=False)
    svg.add('</g>')
    svg.add('<path d="M 318 748 Q 324 742 330 744" stroke="#4a3020" stroke-width="1.5" fill="none"/>')
    svg.add('<rect x="290" y="752" width="26" height="20" fill="%s" stroke="#4a2a10"/>' % svg.linear([(0, "#c8905a"), (1, "#7a4a22")]))
    svg.add('<path d="M 300 748 L 304 736 L 310 748 Z" fill="#ff7a10"/><path d="M 302 744 L 305 738 L 308 744 Z" fill="#ffe060"/>')
    for (x, y, s, c) in [(260, 790, 1.3, "#e83a3a"), (240, 796, 1.2, "#3a7ae8"), (470, 792, 1.3, "#f0d020"),
                         (500, 800, 1.2, "#8a3ad0"), (150, 784, 1.1, "#30a070"), (170, 790, 1.0, "#ff70a0")]:
        person(svg, x, y, s, c)
    # Near balloons.
    near = [(170, 300, 62, 0), (440, 130, 78, 1), (90, 40, 44, 2), (500, 380, 48, 5), (300, 440, 36, 4), (560, 20, 30, 7),
            (300, 40, 52, 6), (110, 560, 30, 8)]
    for (x, y, r, s) in near:
        balloon(svg, x, y, r, SCHEMES[s], gores=10 if r > 40 else 8)
    svg.grain()
    sys.stdout.write(svg.text(SIZE))


if __name__ == "__main__":
    main()
