#!/usr/bin/env python3
"""Draw the editor's artwork for Tolvane Grish.

Writes two RGBA PNGs into resources/ (the parent of this folder):

  resources/wordmark.png  895 x 232   "TOLVANE" in blocky chamfered letters
  resources/dog.png       900 x 1017  flat geometric sitting dog, facing right

Everything is built from polygons, rectangles and ellipses, so no font is
needed. Shapes are drawn at SS times the final size and reduced with a box
filter, which gives clean anti-aliased edges. The output is deterministic: the
only randomness is a fixed-seed generator for the worn scanline texture.

Run from the repository root:

    python3 resources/artwork/make_artwork.py

Needs Pillow (Debian: apt-get install python3-pil). If the python3 on PATH
lacks it, the script re-runs itself with /usr/bin/python3.
"""

import math
import os
import random
import sys

try:
    from PIL import Image, ImageDraw
except ImportError:
    # A python3 from a version manager may lack Debian's python3-pil; fall
    # back to the system interpreter, which has it once the package is in.
    system_python = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system_python) and os.path.exists(
        system_python
    ):
        os.execv(system_python, [system_python] + sys.argv)
    sys.exit("make_artwork.py needs Pillow: apt-get install python3-pil")

SS = 4  # supersampling factor

CREAM = (0xED, 0xE6, 0xD6, 255)
AMBER = (0xE8, 0xA3, 0x3D, 255)
CLEAR = (0, 0, 0, 0)

RESOURCES = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def scaled(points, s=SS, dx=0.0, dy=0.0):
    return [((x + dx) * s, (y + dy) * s) for x, y in points]


def save_png(img, name):
    path = os.path.join(RESOURCES, name)
    # Fully transparent pixels carry no colour; zero them so the file is
    # stable and compresses well.
    r, g, b, a = img.split()
    zero = Image.new("L", img.size, 0)
    visible = a.point(lambda v: 255 if v else 0)
    img = Image.merge(
        "RGBA",
        (
            Image.composite(r, zero, visible),
            Image.composite(g, zero, visible),
            Image.composite(b, zero, visible),
            a,
        ),
    )
    img.save(path, optimize=True)
    print(f"wrote {path} ({img.size[0]}x{img.size[1]})")


# --------------------------------------------------------------------------
# Wordmark
# --------------------------------------------------------------------------

WM_SIZE = (895, 232)

# Letter design units: cap height H, vertical stem S, horizontal bar B.
H = 200.0
S = 38.0
B = 34.0


def glyph_T():
    w, c = 112.0, 12.0
    m = w / 2
    fill = [
        [(c, 0), (w - c, 0), (w, c), (w, B), (m + S / 2, B), (m + S / 2, H),
         (m - S / 2, H), (m - S / 2, B), (0, B), (0, c)],
    ]
    return w, fill, []


def chamfer_rect(x0, y0, x1, y1, c):
    return [(x0 + c, y0), (x1 - c, y0), (x1, y0 + c), (x1, y1 - c),
            (x1 - c, y1), (x0 + c, y1), (x0, y1 - c), (x0, y0 + c)]


def inner_chamfer(outer_c):
    # Inner chamfer that keeps the diagonal stroke about as thick as a stem.
    return max(4.0, S * math.sqrt(2) + outer_c - S - B)


def glyph_O():
    w, c = 118.0, 36.0
    return w, [chamfer_rect(0, 0, w, H, c)], [chamfer_rect(S, B, w - S, H - B, inner_chamfer(c))]


def glyph_L():
    w, c = 98.0, 12.0
    fill = [[(0, 0), (S, 0), (S, H - B), (w, H - B), (w, H), (c, H), (0, H - c)]]
    return w, fill, []


def glyph_V():
    w = 126.0
    b = 22.0  # half-width of the flat foot
    dx = w / 2 - b
    sw = S * math.sqrt(1 + (dx / H) ** 2)  # horizontal width of a slanted stroke
    left = [(0, 0), (sw, 0), (w / 2 - b + sw, H), (w / 2 - b, H)]
    right = [(w - sw, 0), (w, 0), (w / 2 + b, H), (w / 2 + b - sw, H)]
    return w, [left, right], []


def glyph_A():
    w, c = 122.0, 42.0
    ci = inner_chamfer(c)
    y1 = 96.0  # top of the crossbar
    y2 = y1 + B * 0.9
    fill = [[(0, H), (0, c), (c, 0), (w - c, 0), (w, c), (w, H), (w - S, H),
             (w - S, y2), (S, y2), (S, H)]]
    counter = [[(S, B + ci), (S + ci, B), (w - S - ci, B), (w - S, B + ci), (w - S, y1), (S, y1)]]
    return w, fill, counter


def glyph_N():
    w = 118.0
    sw = S * math.sqrt(1 + (w / H) ** 2) * 0.92
    fill = [
        [(0, 0), (S, 0), (S, H), (0, H)],
        [(w - S, 0), (w, 0), (w, H), (w - S, H)],
        [(0, 0), (sw, 0), (w, H), (w - sw, H)],
    ]
    return w, fill, []


def glyph_E():
    w, c = 98.0, 12.0
    ym = H / 2 - B * 0.45
    fill = [[(c, 0), (w, 0), (w, B), (S, B), (S, ym), (w - 14, ym), (w - 14, ym + B * 0.9),
             (S, ym + B * 0.9), (S, H - B), (w, H - B), (w, H), (c, H), (0, H - c), (0, c)]]
    return w, fill, []


WORD = [glyph_T, glyph_O, glyph_L, glyph_V, glyph_A, glyph_N, glyph_E]
TRACKING = 22.0  # design units between letters
MARGIN_X = 10.0  # final pixels left and right


def make_wordmark():
    glyphs = [g() for g in WORD]
    total_w = sum(g[0] for g in glyphs) + TRACKING * (len(glyphs) - 1)
    k = (WM_SIZE[0] - 2 * MARGIN_X) / total_w  # design units -> final pixels
    cap = H * k
    top = (WM_SIZE[1] - cap) / 2

    big = (WM_SIZE[0] * SS, WM_SIZE[1] * SS)
    mask = Image.new("L", big, 0)
    draw = ImageDraw.Draw(mask)
    x = 0.0
    for w, fill, counters in glyphs:
        for poly in fill:
            draw.polygon(scaled(poly, k * SS, x + MARGIN_X / k, top / k), fill=255)
        for poly in counters:
            draw.polygon(scaled(poly, k * SS, x + MARGIN_X / k, top / k), fill=0)
        x += w + TRACKING

    # Lo-fi wear: thin transparent scanlines that get thicker towards the
    # foot of the letters, with a few short worn patches along them placed by
    # a fixed-seed generator.
    lines = [(0.38, 1.5), (0.60, 2.0), (0.76, 2.5), (0.88, 3.0)]  # (fraction of cap, px)
    for frac, h in lines:
        y = top + cap * frac
        draw.rectangle([0, (y - h / 2) * SS, big[0], (y + h / 2) * SS], fill=0)
    rng = random.Random(20240617)
    for _ in range(6):
        frac, h = rng.choice(lines)
        y = top + cap * frac + h / 2
        x0 = rng.uniform(MARGIN_X, WM_SIZE[0] - MARGIN_X - 80)
        length = rng.uniform(30, 80)
        draw.rectangle([x0 * SS, y * SS, (x0 + length) * SS, (y + 1.5) * SS], fill=0)

    mask = mask.resize(WM_SIZE, Image.BOX)
    img = Image.new("RGBA", WM_SIZE, CREAM[:3] + (0,))
    img.putalpha(mask)
    return img


# --------------------------------------------------------------------------
# Dog
# --------------------------------------------------------------------------

DOG_SIZE = (900, 1017)
GAP = 16.0  # design pixels of clear space cut around a part drawn in front


class Canvas:
    def __init__(self, size):
        self.img = Image.new("RGBA", (size[0] * SS, size[1] * SS), CLEAR)
        self.draw = ImageDraw.Draw(self.img)

    @staticmethod
    def box(b, grow=0.0):
        x0, y0, x1, y1 = b
        return [(x0 - grow) * SS, (y0 - grow) * SS, (x1 + grow) * SS, (y1 + grow) * SS]

    def polygon(self, pts, color, gap=0.0):
        if gap:
            ring = scaled(pts + [pts[0], pts[1]])
            self.draw.line(ring, fill=CLEAR, width=int(2 * gap * SS), joint="curve")
        self.draw.polygon(scaled(pts), fill=color)

    def ellipse(self, b, color, gap=0.0):
        if gap:
            self.draw.ellipse(self.box(b, gap), fill=CLEAR)
        self.draw.ellipse(self.box(b), fill=color)

    def rrect(self, b, r, color, gap=0.0):
        if gap:
            self.draw.rounded_rectangle(self.box(b, gap), radius=(r + gap) * SS, fill=CLEAR)
        self.draw.rounded_rectangle(self.box(b), radius=r * SS, fill=color)

    def result(self, size):
        # Centre the drawing on the canvas by whole final pixels.
        x0, y0, x1, y1 = self.img.getbbox()
        dx = round((self.img.width - x1 - x0) / 2 / SS) * SS
        dy = round((self.img.height - y1 - y0) / 2 / SS) * SS
        centred = Image.new("RGBA", self.img.size, CLEAR)
        centred.paste(self.img, (dx, dy))
        return centred.resize(size, Image.BOX)


def make_dog():
    c = Canvas(DOG_SIZE)

    # Tail: a thick curve sweeping out and up behind the haunch, round-tipped.
    # Built as a polygon from the Bezier centre line offset to either side.
    p0, p1, p2 = (250, 900), (30, 880), (88, 640)
    t = 60.0
    left, right = [], []
    for i in range(41):
        u = i / 40
        x = (1 - u) ** 2 * p0[0] + 2 * (1 - u) * u * p1[0] + u * u * p2[0]
        y = (1 - u) ** 2 * p0[1] + 2 * (1 - u) * u * p1[1] + u * u * p2[1]
        dx = 2 * (1 - u) * (p1[0] - p0[0]) + 2 * u * (p2[0] - p1[0])
        dy = 2 * (1 - u) * (p1[1] - p0[1]) + 2 * u * (p2[1] - p1[1])
        n = math.hypot(dx, dy)
        left.append((x - dy / n * t / 2, y + dx / n * t / 2))
        right.append((x + dy / n * t / 2, y - dx / n * t / 2))
    c.polygon(left + right[::-1], CREAM)
    c.ellipse((p2[0] - t / 2, p2[1] - t / 2, p2[0] + t / 2, p2[1] + t / 2), CREAM)

    # Body: neck, chest and back in one slab.
    c.polygon([(430, 320), (690, 330), (712, 600), (700, 990), (400, 990), (200, 690)], CREAM)

    # Front leg with its paw.
    c.rrect((600, 575, 712, 995), 44, CREAM, gap=GAP)
    c.rrect((600, 928, 812, 995), 33, CREAM)

    # Haunch and rear paw.
    c.ellipse((130, 600, 530, 990), CREAM, gap=GAP)
    c.rrect((300, 930, 560, 995), 32, CREAM, gap=GAP)

    # Head: round skull and a blocky muzzle, cut free of the body as one.
    skull = (420, 80, 710, 370)  # centre (565, 225), r 145
    muzzle = (590, 210, 872, 372)
    c.ellipse(skull, CLEAR, gap=GAP)
    c.rrect(muzzle, 52, CLEAR, gap=GAP)
    c.ellipse(skull, CREAM)
    c.rrect(muzzle, 52, CREAM)

    # Ear: amber, folded down over the back of the skull. Its top follows
    # the skull's outline so the head keeps a smooth crown.
    hx, hy, hr = 565.0, 225.0, 145.0
    crown = [(hx + hr * math.cos(math.radians(d)), hy + hr * math.sin(math.radians(d)))
             for d in range(212, 292, 4)]
    c.polygon(crown + [(612, 200), (606, 318), (592, 404), (494, 420), (424, 352), (419, 236)],
              AMBER, gap=GAP)

    # Collar: amber band across the whole neck, from the back line to the
    # chest, a little higher at the back.
    c.polygon([(365, 425), (700, 450), (706, 518), (322, 493)], AMBER, gap=GAP)

    # Eye (cut out) and nose.
    c.ellipse((640, 178, 696, 234), CLEAR)
    c.rrect((818, 205, 884, 268), 26, AMBER, gap=GAP * 0.8)

    return c.result(DOG_SIZE)


def main():
    save_png(make_wordmark(), "wordmark.png")
    save_png(make_dog(), "dog.png")


if __name__ == "__main__":
    main()
