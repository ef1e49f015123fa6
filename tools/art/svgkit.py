"""Small helpers for writing the built-in pictures as SVG: gradients, and the
shapes that several pictures share (clouds, flowers, grass, trees, birds, waves)."""
import math
import random


def _stops(stops):
    """Gradient stops from (offset, colour) or (offset, colour, opacity)."""
    out = []
    for stop in stops:
        opacity = "" if len(stop) == 2 else ' stop-opacity="%g"' % stop[2]
        out.append('<stop offset="%g" stop-color="%s"%s/>' % (stop[0], stop[1], opacity))
    return "".join(out)


class Svg:
    def __init__(self, width, height, seed):
        self.width, self.height = width, height
        self.defs, self.body = [], []
        self.rnd = random.Random(seed)
        self._ids = 0
        self.defs.append(
            '<filter id="grain" x="0" y="0" width="1" height="1">'
            '<feTurbulence type="fractalNoise" baseFrequency="0.9" numOctaves="2" seed="3"/>'
            '<feColorMatrix values="0 0 0 0 0.5  0 0 0 0 0.5  0 0 0 0 0.5  0 0 0 0.9 0"/>'
            '<feComposite in2="SourceGraphic" operator="in"/></filter>')
        self.defs.append(
            '<filter id="mottle" x="0" y="0" width="1" height="1">'
            '<feTurbulence type="fractalNoise" baseFrequency="0.012 0.05" numOctaves="4" seed="7"/>'
            '<feColorMatrix values="0 0 0 0 0.1  0 0 0 0 0.12  0 0 0 0 0.2  0 0 0 -2.2 1.25"/>'
            '<feComposite in2="SourceGraphic" operator="in"/></filter>')
        self.defs.append(
            '<filter id="soft" x="-20%" y="-20%" width="140%" height="140%">'
            '<feGaussianBlur stdDeviation="2"/></filter>')

    def uid(self, prefix):
        self._ids += 1
        return "%s%d" % (prefix, self._ids)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("lg")
        self.defs.append('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g">%s</linearGradient>'
                         % (gid, x1, y1, x2, y2, _stops(stops)))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.uid("rg")
        self.defs.append('<radialGradient id="%s" cx="%g" cy="%g" r="%g" fx="%g" fy="%g">%s</radialGradient>'
                         % (gid, cx, cy, r, cx if fx is None else fx, cy if fy is None else fy, _stops(stops)))
        return "url(#%s)" % gid

    def add(self, text):
        self.body.append(text)

    def grain(self, opacity=0.1):
        """A fine noise over the whole picture, so no area is a flat colour."""
        self.add('<rect width="%d" height="%d" fill="#808080" filter="url(#grain)" opacity="%g" '
                 'style="mix-blend-mode:overlay"/>' % (self.width, self.height, opacity))

    def text(self, size=None):
        """The SVG document, size (width, height) pixels large: the drawing scaled to it,
        its middle kept where the two shapes differ."""
        out_w, out_h = size or (self.width, self.height)
        view_w, view_h = float(self.width), float(self.height)
        if view_w * out_h > view_h * out_w:
            view_w = view_h * out_w / out_h
        else:
            view_h = view_w * out_h / out_w
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%g %g %g %g">\n'
                '<defs>%s</defs>\n%s\n</svg>\n'
                % (out_w, out_h, (self.width - view_w) / 2, (self.height - view_h) / 2, view_w, view_h,
                   "\n".join(self.defs), "\n".join(self.body)))


def jitter(rnd, v, amount):
    return v + rnd.uniform(-amount, amount)


def mix(c1, c2, t):
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def cloud(svg, x, y, w, tint="#ffffff", shade="#d8e2f0"):
    rnd = svg.rnd
    fill = svg.linear([(0, tint), (1, shade)])
    parts = []
    n = rnd.randint(5, 8)
    for i in range(n):
        t = i / (n - 1)
        cx = x - w / 2 + t * w + rnd.uniform(-w * 0.05, w * 0.05)
        r = w * (0.14 + 0.16 * math.sin(math.pi * t)) * rnd.uniform(0.85, 1.15)
        parts.append('<circle cx="%.1f" cy="%.1f" r="%.1f"/>' % (cx, y - r * 0.45, r))
    parts.append('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f"/>' % (x, y, w * 0.55, w * 0.1))
    svg.add('<g fill="%s" opacity="0.95">%s</g>' % (fill, "".join(parts)))


def flower(svg, x, y, r, colour, centre="#ffd21a", petals=None, angle=None):
    rnd = svg.rnd
    petals = petals or rnd.choice([5, 5, 6, 8])
    angle = rnd.uniform(0, 360) if angle is None else angle
    light = mix(colour, "#ffffff", 0.45)
    fill = svg.radial([(0, light), (1, colour)], r=0.7)
    out = ['<g transform="translate(%.1f %.1f) rotate(%.1f)">' % (x, y, angle)]
    for i in range(petals):
        out.append('<ellipse cx="0" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" stroke-width="0.6" '
                   'transform="rotate(%.1f)"/>' % (-r * 0.55, r * 0.32, r * 0.55, fill, mix(colour, "#000000", 0.25),
                                                    360.0 * i / petals))
    out.append('<circle r="%.1f" fill="%s" stroke="%s" stroke-width="0.8"/>' % (r * 0.28, centre, mix(centre, "#000000", 0.35)))
    out.append('</g>')
    svg.add("".join(out))


def grass(svg, x0, x1, y0, y1, count, greens=("#2f7d1f", "#4c9a2a", "#6bb83a", "#3a8a2c", "#8cc63f")):
    """Blades of grass rooted between rows y0 and y1, taller towards the front."""
    rnd = svg.rnd
    out = []
    for _ in range(count):
        x = rnd.uniform(x0, x1)
        y = rnd.uniform(y0, y1)
        depth = (y - y0) / max(1.0, (y1 - y0))
        h = rnd.uniform(8, 22) * (0.6 + depth)
        lean = rnd.uniform(-0.5, 0.5) * h
        w = rnd.uniform(1.2, 2.8) * (0.6 + depth)
        out.append('<path d="M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z" fill="%s"/>'
                   % (x - w, y, x + lean * 0.3, y - h * 0.6, x + lean, y - h, x + lean * 0.3 + w * 0.4,
                      y - h * 0.55, x + w, y, rnd.choice(greens)))
    svg.add("<g>%s</g>" % "".join(out))


def pine(svg, x, y, h, dark="#1f5a2e", light="#3f8a46"):
    """A fir tree standing on (x, y), h tall, with layered boughs."""
    rnd = svg.rnd
    fill = svg.linear([(0, light), (1, dark)], 0, 0, 1, 0)
    out = ['<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#6b4a2b"/>' % (x - h * 0.03, y - h * 0.12, h * 0.06, h * 0.12)]
    layers = 4
    for i in range(layers):
        top = y - h + i * h * 0.2
        bottom = y - h * 0.1 - (layers - 1 - i) * h * 0.12
        half = h * (0.14 + 0.07 * i) * rnd.uniform(0.9, 1.1)
        out.append('<path d="M %.1f %.1f L %.1f %.1f Q %.1f %.1f %.1f %.1f Z" fill="%s"/>'
                   % (x, top, x + half, bottom, x, bottom - h * 0.05, x - half, bottom, fill))
    svg.add("".join(out))


def round_tree(svg, x, y, r, leaf="#3d8b2f"):
    rnd = svg.rnd
    fill = svg.radial([(0, mix(leaf, "#ffff80", 0.35)), (1, mix(leaf, "#000000", 0.3))], cx=0.4, cy=0.35, r=0.7)
    out = ['<path d="M %.1f %.1f L %.1f %.1f L %.1f %.1f L %.1f %.1f Z" fill="#7a5330"/>'
           % (x - r * 0.1, y, x - r * 0.06, y - r * 1.2, x + r * 0.06, y - r * 1.2, x + r * 0.1, y)]
    for _ in range(6):
        out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>'
                   % (x + rnd.uniform(-r * 0.5, r * 0.5), y - r * 1.4 + rnd.uniform(-r * 0.4, r * 0.3),
                      r * rnd.uniform(0.5, 0.75), fill))
    svg.add("".join(out))


def bird(svg, x, y, s, colour="#3a3a48"):
    svg.add('<path d="M %.1f %.1f q %.1f %.1f %.1f %.1f q %.1f %.1f %.1f %.1f" fill="none" stroke="%s" '
            'stroke-width="%.1f" stroke-linecap="round"/>'
            % (x - s, y, s * 0.5, -s * 0.6, s, 0, s * 0.5, -s * 0.6, s, 0, colour, max(1.0, s * 0.18)))


def waves(svg, x0, x1, y0, y1, count, colours=("#ffffff", "#bfe6ff", "#2a6fb0")):
    """Short wave crests scattered over a water surface, smaller towards the horizon (y0)."""
    rnd = svg.rnd
    out = []
    for _ in range(count):
        y = rnd.uniform(y0, y1)
        depth = (y - y0) / max(1.0, (y1 - y0))
        x = rnd.uniform(x0, x1)
        w = (6 + 30 * depth) * rnd.uniform(0.6, 1.4)
        out.append('<path d="M %.1f %.1f q %.1f %.1f %.1f 0" fill="none" stroke="%s" stroke-width="%.1f" '
                   'stroke-linecap="round" opacity="%.2f"/>'
                   % (x, y, w / 2, -w * 0.18, w, rnd.choice(colours), 0.8 + 1.6 * depth, rnd.uniform(0.45, 0.9)))
    svg.add("<g>%s</g>" % "".join(out))
