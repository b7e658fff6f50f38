"""Drawing kit for the game's interface art: one visual style for every screen.

Shapes are drawn four times larger and scaled down, so edges are smooth.
Emoji pictures come from the Twemoji SVGs rendered with rsvg-convert.
All of it is deterministic.

Sizes, positions, radii and widths are in points: every picture made here has
sheetlib.SCALE pixels a point, so the same drawing gives the usual picture and its
double-size copy. Code that draws with PIL itself uses the helpers below that take points
(canvas, put, draw, box, size, blur, grow_filter, shrink_filter).
"""

import math
import os
import random
import subprocess

from PIL import Image, ImageDraw, ImageFilter, ImageChops

import sheetlib

SS = 4  # supersampling factor for shapes


def px(v):
    """Points to pixels of the set being drawn (ints stay ints)."""
    return v * sheetlib.SCALE


def size(img):
    """A picture's size in points."""
    return img.size[0] // sheetlib.SCALE, img.size[1] // sheetlib.SCALE


def box(x0, y0, x1, y1):
    """A pixel box (left, top, right, bottom: the right and bottom edges outside it) from
    one in points."""
    return px(x0), px(y0), px(x1), px(y1)


def put(dst, src, at=(0, 0)):
    """Composites src over dst with its top-left corner at the point `at`."""
    dst.alpha_composite(src, (px(at[0]), px(at[1])))


def blur(radius):
    return ImageFilter.GaussianBlur(px(radius))


def _odd(n):
    return n if sheetlib.SCALE == 1 else (n // 2) * 2 * sheetlib.SCALE + 1


def grow_filter(n):
    """MaxFilter over an n-point square (n odd)."""
    return ImageFilter.MaxFilter(_odd(n))


def shrink_filter(n):
    """MinFilter over an n-point square (n odd)."""
    return ImageFilter.MinFilter(_odd(n))


def new_mask(w, h, value=0):
    return Image.new("L", (px(w), px(h)), value)


class draw:
    """ImageDraw.Draw in points. A box's inclusive right and bottom pixel stays the last
    pixel of that point; lines, polygons and radii scale as they are."""

    def __init__(self, img):
        self._d = ImageDraw.Draw(img)

    @staticmethod
    def _box(xy):
        x0, y0, x1, y1 = xy
        k = sheetlib.SCALE
        return [x0 * k, y0 * k, (x1 + 1) * k - 1, (y1 + 1) * k - 1]

    @staticmethod
    def _points(xy):
        return [(x * sheetlib.SCALE, y * sheetlib.SCALE) for x, y in xy]

    @staticmethod
    def _scaled(kw):
        for key in ("width", "radius"):
            if key in kw:
                kw[key] = px(kw[key])
        return kw

    def rectangle(self, xy, **kw):
        self._d.rectangle(self._box(xy), **self._scaled(kw))

    def rounded_rectangle(self, xy, **kw):
        self._d.rounded_rectangle(self._box(xy), **self._scaled(kw))

    def ellipse(self, xy, **kw):
        k = sheetlib.SCALE
        x0, y0, x1, y1 = xy
        self._d.ellipse([x0 * k, y0 * k, x1 * k, y1 * k], **self._scaled(kw))

    def polygon(self, xy, **kw):
        self._d.polygon(self._points(xy), **self._scaled(kw))

    def line(self, xy, **kw):
        self._d.line(self._points(xy), **self._scaled(kw))

    def point(self, xy, fill):
        x, y = xy
        if sheetlib.SCALE == 1:
            self._d.point(xy, fill=fill)
        else:
            self._d.rectangle(self._box((x, y, x, y)), fill=fill)

TWEMOJI_DIR = os.path.join(sheetlib.HERE, "node_modules", "@twemoji", "svg")

# Colour schemes: (top of gradient, bottom of gradient, border, text stroke)
SCHEMES = {
    "orange": ((255, 200, 70), (245, 128, 24), (158, 70, 8), (140, 60, 0)),
    "green": ((150, 228, 90), (56, 168, 44), (30, 100, 24), (26, 90, 20)),
    "blue": ((120, 200, 255), (38, 124, 226), (18, 66, 150), (16, 56, 130)),
    "red": ((255, 130, 116), (222, 52, 52), (130, 22, 22), (120, 16, 16)),
    "purple": ((206, 150, 255), (134, 70, 220), (70, 30, 130), (64, 24, 120)),
    "pink": ((255, 170, 210), (236, 90, 150), (140, 30, 80), (130, 24, 72)),
    "teal": ((110, 230, 220), (20, 160, 170), (10, 90, 100), (8, 80, 90)),
    "gray": ((214, 214, 214), (150, 150, 156), (96, 96, 104), (90, 90, 96)),
    "gold": ((255, 236, 120), (238, 170, 20), (150, 90, 0), (130, 76, 0)),
    "cream": ((255, 251, 232), (250, 234, 196), (170, 110, 50), (150, 90, 40)),
    "wood": ((196, 128, 72), (150, 88, 44), (92, 50, 20), (80, 40, 14)),
}

BROWN = (110, 62, 24, 255)
DARK = (27, 27, 27, 255)
WHITE = (255, 255, 255, 255)


# --------------------------------------------------------------------------
# Basic shapes

def _big(w, h):
    return Image.new("L", (px(w) * SS, px(h) * SS), 0)


def rrect_mask(w, h, r, inset=0):
    """Antialiased rounded-rectangle mask of size w x h, inset by `inset` px."""
    m = _big(w, h)
    d = ImageDraw.Draw(m)
    i = px(inset) * SS
    rr = px(max(0, (r - inset))) * SS
    d.rounded_rectangle([i, i, px(w) * SS - 1 - i, px(h) * SS - 1 - i], radius=rr, fill=255)
    return m.resize((px(w), px(h)), Image.LANCZOS)


def ellipse_mask(w, h, inset=0):
    m = _big(w, h)
    d = ImageDraw.Draw(m)
    i = px(inset) * SS
    d.ellipse([i, i, px(w) * SS - 1 - i, px(h) * SS - 1 - i], fill=255)
    return m.resize((px(w), px(h)), Image.LANCZOS)


def polygon_mask(w, h, points):
    m = _big(w, h)
    d = ImageDraw.Draw(m)
    d.polygon([(px(x) * SS, px(y) * SS) for x, y in points], fill=255)
    return m.resize((px(w), px(h)), Image.LANCZOS)


def vgradient(w, h, top, bottom):
    """Vertical gradient (RGBA) from colour top to colour bottom."""
    w, h = px(w), px(h)
    img = Image.new("RGBA", (w, h))
    colours = []
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3))
        colours.append(c + (255,))
    col = Image.new("RGBA", (1, h))
    col.putdata(colours)
    return col.resize((w, h), Image.NEAREST) if w > 1 else col


def hgradient(w, h, left, right):
    return vgradient(h, w, left, right).rotate(90, expand=True).transpose(Image.FLIP_TOP_BOTTOM)


def solid(w, h, color):
    return Image.new("RGBA", (px(w), px(h)), tuple(color[:3]) + ((color[3],) if len(color) > 3 else (255,)))


def masked(fill, mask):
    out = Image.new("RGBA", fill.size, (0, 0, 0, 0))
    f = fill.copy()
    a = ImageChops.multiply(f.getchannel("A"), mask)
    f.putalpha(a)
    out.alpha_composite(f)
    return out


def shadowed(img, offset=(0, 3), blur=3, alpha=90, grow=None):
    """Adds a soft drop shadow; returns an image grown to hold it."""
    pad = blur * 2 + max(abs(offset[0]), abs(offset[1]))
    if grow is not None:
        pad = grow
    pad, offset, radius = px(pad), (px(offset[0]), px(offset[1])), px(blur)
    w, h = img.size
    out = Image.new("RGBA", (w + 2 * pad, h + 2 * pad), (0, 0, 0, 0))
    sh = Image.new("RGBA", img.size, (0, 0, 0, 255))
    sh.putalpha(img.getchannel("A").point(lambda a: a * alpha // 255))
    layer = Image.new("RGBA", out.size, (0, 0, 0, 0))
    layer.paste(sh, (pad + offset[0], pad + offset[1]))
    layer = layer.filter(ImageFilter.GaussianBlur(radius))
    out.alpha_composite(layer)
    out.alpha_composite(img, (pad, pad))
    return out


def shape_box(w, h, r, scheme="orange", border=3, gloss=True, kind="rrect"):
    """A glossy rounded box (or ellipse) in a colour scheme, exactly w x h."""
    top, bottom, edge, _ = SCHEMES[scheme] if isinstance(scheme, str) else scheme
    if kind == "ellipse":
        outer = ellipse_mask(w, h)
        inner = ellipse_mask(w, h, border)
    else:
        outer = rrect_mask(w, h, r)
        inner = rrect_mask(w, h, r, border)
    img = masked(solid(w, h, edge), outer)
    body = masked(vgradient(w, h, top, bottom), inner)
    img.alpha_composite(body)
    if gloss:
        gh = max(2, int(h * 0.46))
        gl = vgradient(w, gh, (255, 255, 255), (255, 255, 255))
        a = vgradient(w, gh, (120, 120, 120), (20, 20, 20)).getchannel("R")
        gl.putalpha(a)
        if kind == "ellipse":
            gm = ellipse_mask(w, h, border + max(2, h // 14))
        else:
            gm = rrect_mask(w, h, r, border + max(1, h // 18))
        gmask = new_mask(w, h)
        gmask.paste(gm.crop(box(0, 0, w, gh)), (0, 0))
        layer = Image.new("RGBA", (px(w), px(h)), (0, 0, 0, 0))
        layer.paste(gl, (0, 0))
        layer.putalpha(ImageChops.multiply(layer.getchannel("A"), gmask))
        img.alpha_composite(layer)
    return img


def panel(w, h, r=18, scheme="cream", border=4, inner_line=True):
    """A cream card with a brown edge and a thin inner line."""
    top, bottom, edge, _ = SCHEMES[scheme]
    img = masked(solid(w, h, edge), rrect_mask(w, h, r))
    img.alpha_composite(masked(vgradient(w, h, top, bottom), rrect_mask(w, h, r, border)))
    if inner_line:
        line = masked(solid(w, h, edge[:3] + (70,)), rrect_mask(w, h, r, border + 5))
        line2 = rrect_mask(w, h, r, border + 7)
        a = ImageChops.subtract(line.getchannel("A"), line2.point(lambda v: v))
        l = Image.new("RGBA", (px(w), px(h)), edge[:3] + (0,))
        l.putalpha(a.point(lambda v: v * 90 // 255))
        img.alpha_composite(l)
    return img


# --------------------------------------------------------------------------
# Text

def dilate(mask, r):
    """Grows a mask by a disc of radius r points (round corners, unlike a box filter)."""
    r = px(r)
    out = mask.copy()
    ri = int(math.ceil(r))
    for dy in range(-ri, ri + 1):
        for dx in range(-ri, ri + 1):
            if (dx or dy) and dx * dx + dy * dy <= r * r + 0.5:
                out = ImageChops.lighter(out, ImageChops.offset(mask, dx, dy))
    return out


def text(img, xy, s, size, fill=WHITE, stroke=0, stroke_fill=BROWN, anchor="mm", shadow=True):
    """Draws text with an optional outline and a soft shadow.

    The outline is the text's own shape grown by a disc, which keeps the font's
    overlapping contours from showing through as seams.
    """
    f = sheetlib.font(px(size))
    bb = f.getbbox(s, anchor=anchor)
    pad = px(stroke + 4)
    w, h = bb[2] - bb[0] + 2 * pad, bb[3] - bb[1] + 2 * pad + px(4)
    x, y = px(xy[0]), px(xy[1])
    ox, oy = int(math.floor(x + bb[0])) - pad, int(math.floor(y + bb[1])) - pad
    local = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    at = (x - ox, y - oy)
    mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(mask).text(at, s, font=f, fill=255, anchor=anchor)
    tone = lambda c: Image.new("RGBA", (w, h), tuple(c[:3]) + ((c[3],) if len(c) > 3 else (255,)))
    if stroke:
        ring = dilate(mask, stroke)
        if shadow:
            sh = ImageChops.offset(ring, 0, px(max(1, size // 14)))
            local.alpha_composite(masked(tone((0, 0, 0, 90)), sh))
        local.alpha_composite(masked(tone(stroke_fill), ring))
    local.alpha_composite(masked(tone(fill), mask))
    img.alpha_composite(local, (ox, oy)) if ox >= 0 and oy >= 0 else _composite_clipped(img, local, ox, oy)
    return img


def _composite_clipped(dst, src, ox, oy):
    x0, y0 = max(0, -ox), max(0, -oy)
    src = src.crop((x0, y0, src.size[0], src.size[1]))
    dst.alpha_composite(src, (ox + x0, oy + y0))


def fit_size(s, max_w, max_h, start):
    size = start
    while size > 8:
        w, h, _ = sheetlib.text_size(s, size)
        if w <= max_w and h <= max_h:
            return size
        size -= 1
    return size


def label_pic(s, size, fill=WHITE, stroke=3, stroke_fill=BROWN, pad=4):
    """A tight picture of outlined text with a soft shadow."""
    w, h, box = sheetlib.text_size(s, size, stroke)
    W, H = w + 2 * pad, h + 2 * pad + 2
    img = canvas(W, H)
    text(img, (W / 2, H / 2 - 1), s, size, fill, stroke, stroke_fill, anchor="mm")
    return img


# --------------------------------------------------------------------------
# Emoji

_emoji_cache = {}


def emoji(code, size):
    """A Twemoji picture (code like '1fa99' or '1f468-200d-1f373') size x size."""
    size = px(size)
    key = (code, size)
    if key in _emoji_cache:
        return _emoji_cache[key].copy()
    svg = os.path.join(TWEMOJI_DIR, code + ".svg")
    if not os.path.exists(svg):
        raise FileNotFoundError("no Twemoji picture " + code)
    tmp = sheetlib.out_path("emoji", "%s_%d.png" % (code, size))
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", tmp, svg],
                   check=True)
    img = Image.open(tmp).convert("RGBA")
    img.load()
    _emoji_cache[key] = img
    return img.copy()


def paste_center(dst, src, cx, cy):
    """Composites src over dst centred on the point (cx, cy)."""
    dst.alpha_composite(src, (int(round(px(cx) - src.size[0] / 2)),
                              int(round(px(cy) - src.size[1] / 2))))
    return dst


def tint(img, color, amount=1.0):
    """Recolours an RGBA picture toward a colour, keeping its shading."""
    gray = img.convert("L")
    col = Image.new("RGBA", img.size, tuple(color[:3]) + (255,))
    shade = Image.merge("RGBA", [gray, gray, gray, img.getchannel("A")])
    out = ImageChops.multiply(shade, col)
    out.putalpha(img.getchannel("A"))
    if amount < 1:
        out = Image.blend(img, out, amount)
    return out


def desaturate(img, dim=0.7, alpha=1.0):
    g = img.convert("L").point(lambda v: int(v * dim))
    out = Image.merge("RGBA", [g, g, g, img.getchannel("A").point(lambda a: int(a * alpha))])
    return out


def outline(img, width=3, color=WHITE):
    """Adds a solid outline around the opaque part of a picture."""
    w, h = img.size
    pad = px(width + 1)
    out = Image.new("RGBA", (w + 2 * pad, h + 2 * pad), (0, 0, 0, 0))
    a = Image.new("L", out.size, 0)
    a.paste(img.getchannel("A"), (pad, pad))
    grown = a.filter(ImageFilter.MaxFilter(2 * px(width) + 1)).filter(blur(0.7))
    ring = Image.new("RGBA", out.size, tuple(color[:3]) + (255,))
    ring.putalpha(grown)
    out.alpha_composite(ring)
    out.alpha_composite(img, (pad, pad))
    return out


def fit(img, w, h):
    """Scales a picture down (or up) to fit in w x h points, keeping its aspect."""
    w, h = px(w), px(h)
    s = min(w / img.size[0], h / img.size[1])
    nw, nh = max(1, int(round(img.size[0] * s))), max(1, int(round(img.size[1] * s)))
    return img.resize((nw, nh), Image.LANCZOS)


def canvas(w, h, color=(0, 0, 0, 0)):
    return Image.new("RGBA", (px(w), px(h)), color)


def centered(img, w, h):
    """Puts a picture in the middle of a transparent w x h canvas."""
    c = canvas(w, h)
    paste_center(c, img, w / 2, h / 2)
    return c


# --------------------------------------------------------------------------
# Composite widgets

def button(w, h, label, scheme="orange", size=None, icon=None, radius=None, pad_shadow=False):
    """A glossy pill button with outlined white text and an optional emoji icon."""
    r = radius if radius is not None else h // 2
    img = shape_box(w, h, r, scheme, border=3)
    stroke_col = SCHEMES[scheme][3] + (255,)
    if size is None:
        size = fit_size(label, w - 24 - (h if icon else 0), h - 16, int(h * 0.48))
    tx = w / 2
    if icon:
        ic = emoji(icon, int(h * 0.62))
        tw = sheetlib.text_size(label, size, 2)[0]
        iw = ic.size[0] / sheetlib.SCALE
        total = iw + 6 + tw
        x0 = (w - total) / 2
        paste_center(img, ic, x0 + iw / 2, h / 2)
        tx = x0 + iw + 6 + tw / 2
    if label:
        text(img, (tx, h / 2 - 1), label, size, WHITE, stroke=max(2, size // 10),
             stroke_fill=stroke_col)
    return img


def round_button(d, icon=None, scheme="orange", glyph=None, icon_scale=0.62):
    """A round glossy button of diameter d holding an emoji or a drawn glyph."""
    img = shape_box(d, d, d // 2, scheme, border=3, kind="ellipse")
    if icon:
        ic = emoji(icon, int(d * icon_scale))
        paste_center(img, ic, d / 2, d / 2)
    if glyph is not None:
        glyph(img)
    return img


def ribbon(w, h, label, scheme="red", size=None):
    """A title ribbon with folded tails."""
    top, bottom, edge, stroke = SCHEMES[scheme]
    img = canvas(w, h)
    tail = h // 2
    body_h = int(h * 0.78)
    y0 = (h - body_h) // 2
    # tails
    for side in (0, 1):
        pts = [(0, y0 + body_h * 0.25), (tail * 1.6, y0 + body_h * 0.25),
               (tail * 1.6, y0 + body_h * 1.12), (0, y0 + body_h * 1.12),
               (tail * 0.55, y0 + body_h * 0.68)]
        if side:
            pts = [(w - x, y) for x, y in pts]
        m = polygon_mask(w, h, pts)
        dark = tuple(int(c * 0.72) for c in bottom)
        img.alpha_composite(masked(solid(w, h, edge), m))
        inner = m.filter(shrink_filter(5))
        img.alpha_composite(masked(solid(w, h, dark), inner))
    body = shape_box(w - 2 * tail, body_h, 10, scheme, border=3)
    put(img, body, (tail, y0))
    if size is None:
        size = fit_size(label, w - 2 * tail - 30, body_h - 12, int(body_h * 0.62))
    text(img, (w / 2, y0 + body_h / 2 - 1), label, size, WHITE, stroke=max(2, size // 9),
         stroke_fill=stroke + (255,))
    return img


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(w, h, filled=True):
    """A chunky five-pointed star: gold when filled, a dim socket when empty."""
    pts = star_points(w / 2, h * 0.53, min(w, h) * 0.5, min(w, h) * 0.24)
    outer = polygon_mask(w, h, pts)
    bw = max(2, w // 14)
    inner = outer.filter(shrink_filter(2 * bw + 1))
    if filled:
        img = masked(solid(w, h, (170, 90, 0)), outer)
        img.alpha_composite(masked(vgradient(w, h, (255, 244, 140), (250, 170, 10)), inner))
        hl = polygon_mask(w, h, star_points(w / 2, h * 0.47, min(w, h) * 0.3, min(w, h) * 0.13))
        img.alpha_composite(masked(solid(w, h, (255, 255, 230, 120)), hl))
    else:
        img = masked(solid(w, h, (90, 70, 60, 230)), outer)
        img.alpha_composite(masked(vgradient(w, h, (150, 136, 126), (110, 96, 88)), inner))
    return img


def check_mark(w, h, color=(60, 190, 60)):
    w, h = px(w), px(h)
    big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    pts = [(0.12 * w * SS, 0.52 * h * SS), (0.40 * w * SS, 0.80 * h * SS),
           (0.88 * w * SS, 0.18 * h * SS)]
    d.line(pts, fill=(255, 255, 255, 255), width=int(0.26 * h * SS), joint="curve")
    for p in (pts[0], pts[2]):
        rr = 0.13 * h * SS
        d.ellipse([p[0] - rr, p[1] - rr, p[0] + rr, p[1] + rr], fill=(255, 255, 255, 255))
    d.line(pts, fill=color + (255,), width=int(0.16 * h * SS), joint="curve")
    for p in (pts[0], pts[2]):
        rr = 0.08 * h * SS
        d.ellipse([p[0] - rr, p[1] - rr, p[0] + rr, p[1] + rr], fill=color + (255,))
    img = big.resize((w, h), Image.LANCZOS)
    return img


def noise_texture(w, h, seed, scale=8, amp=18):
    """Smooth value noise in 0..255 (L image)."""
    rng = random.Random(seed)
    sw, sh = max(2, w // scale), max(2, h // scale)
    small = Image.new("L", (sw, sh))
    small.putdata([128 + rng.randint(-amp, amp) for _ in range(sw * sh)])
    return small.resize((px(w), px(h)), Image.BICUBIC)


def radial_alpha(w, h, inner=0.0, power=1.6, peak=255):
    """An L image that is `peak` at the centre and fades to 0 at the edge."""
    w, h = px(w), px(h)
    img = Image.new("L", (w, h))
    cx, cy = (w - 1) / 2, (h - 1) / 2
    data = []
    for y in range(h):
        for x in range(w):
            d = math.hypot((x - cx) / (w / 2), (y - cy) / (h / 2))
            if d <= inner:
                v = 1.0
            else:
                v = max(0.0, 1 - (d - inner) / (1 - inner)) if inner < 1 else 0
            data.append(int(peak * (v ** power)))
    img.putdata(data)
    return img
