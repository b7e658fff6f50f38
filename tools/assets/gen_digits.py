"""Digit atlases: eleven equal glyphs in one row, "0" to "9" then the glyph the
screens show for ":" (a plus for gains, a minus for losses, a multiplier for
counts, a colon where nothing else is meant).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw, ImageFilter, ImageChops

import artkit as A
import sheetlib as S

K = 4  # drawing scale: each glyph is drawn four times its usual size, then scaled down to
       # its size at the picture scale being drawn (S.SCALE)

# name: (glyph w, glyph h, eleventh glyph, top colour, bottom colour, outline, outline px)
ATLASES = {
    "numh.png": (19, 22, "+", (255, 255, 220), (255, 214, 80), (96, 46, 6), 2),
    "numx.png": (18, 16, "x", (255, 255, 255), (226, 236, 255), (20, 34, 80), 2),
    "numwp.png": (17, 16, "x", (255, 255, 255), (255, 246, 220), (120, 40, 0), 2),
    "numtime.png": (12, 19, ":", (255, 255, 255), (230, 240, 255), (16, 30, 70), 2),
    "numgole.png": (20, 26, "+", (255, 250, 170), (255, 190, 30), (110, 50, 0), 2),
    "numcf.png": (20, 26, "-", (255, 150, 140), (230, 30, 30), (80, 0, 0), 2),
    "numdj.png": (19, 17, "x", (255, 236, 150), (250, 170, 40), (90, 40, 0), 2),
    "numgk.png": (56, 66, ":", (255, 255, 255), (220, 236, 255), (20, 50, 120), 4),
    "num.png": (23, 23, ":", (255, 255, 255), (255, 236, 220), (120, 16, 16), 2),
    "numdl.png": (17, 20, "+", (255, 255, 255), (255, 244, 210), (120, 50, 0), 2),
}

# Digits of the large round numbers are drawn narrower than their cell, so that two
# of them stay within the round card they sit on.
INK_WIDTH = {"numgk.png": 0.72}


def symbol_mask(kind, w, h):
    """Mask of +, -, x or : centred in a w x h box (already scaled by K)."""
    m = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(m)
    cx, cy = w / 2, h / 2
    s = min(w, h)
    t = max(2, s * 0.2)  # bar thickness
    L = s * 0.8
    if kind in "+-":
        d.rounded_rectangle([cx - L / 2, cy - t / 2, cx + L / 2, cy + t / 2], radius=t / 2, fill=255)
        if kind == "+":
            d.rounded_rectangle([cx - t / 2, cy - L / 2, cx + t / 2, cy + L / 2], radius=t / 2, fill=255)
    elif kind == "x":
        big = Image.new("L", (w, h), 0)
        bd = ImageDraw.Draw(big)
        L2 = s * 0.7
        bd.rounded_rectangle([cx - L2 / 2, cy - t / 2, cx + L2 / 2, cy + t / 2], radius=t / 2, fill=255)
        bd.rounded_rectangle([cx - t / 2, cy - L2 / 2, cx + t / 2, cy + L2 / 2], radius=t / 2, fill=255)
        m = big.rotate(45, resample=Image.BICUBIC, center=(cx, cy))
    elif kind == ":":
        r = max(2, min(w, h * 0.5) * 0.2)
        for y in (h * 0.32, h * 0.72):
            d.ellipse([cx - r, y - r, cx + r, y + r], fill=255)
    return m


def digit_mask(ch, box_w, box_h, ink_scale):
    """Mask of one digit fitted to the box, all digits sharing one height."""
    f = S.font(200)
    probe = Image.new("L", (260, 260), 0)
    ImageDraw.Draw(probe).text((30, 10), ch, font=f, fill=255)
    bb = probe.getbbox()
    ink = probe.crop(bb)
    # common height: the height of "0"
    ref = Image.new("L", (260, 260), 0)
    ImageDraw.Draw(ref).text((30, 10), "0", font=f, fill=255)
    rb = ref.getbbox()
    scale = box_h / (rb[3] - rb[1])
    # widen the digits of cells that are wider than the font's digits, so the
    # numbers read as one word instead of loose glyphs
    zero_w = (rb[2] - rb[0]) * scale
    stretch = max(1.0, min(1.45, 0.9 * box_w / zero_w)) if ink_scale == 1.0 else ink_scale
    nw = max(1, int(round(ink.size[0] * scale * stretch)))
    nh = max(1, int(round(ink.size[1] * scale)))
    if nw > box_w:
        nw = box_w
    ink = ink.resize((nw, nh), Image.LANCZOS)
    m = Image.new("L", (box_w, box_h), 0)
    m.paste(ink, ((box_w - nw) // 2, (box_h - nh) // 2 + int(round((bb[1] - rb[1]) * scale))))
    return m


def grow(mask, px):
    out = mask
    for _ in range(px):
        out = out.filter(ImageFilter.MaxFilter(3))
    return out


def glyph(ch, gw, gh, top, bottom, edge, stroke, ink_scale):
    W, H = gw * K, gh * K
    bold = max(2, gh * K // 16)  # the font is a regular weight: thicken its strokes
    pad = (stroke + 1) * K + bold // 2
    bw, bh = W - 2 * pad, H - 2 * pad
    if ch.isdigit():
        inner = digit_mask(ch, bw, bh, ink_scale)
        if ink_scale != 1.0:
            # the big round numbers stand a little shorter, clear of the stars below
            short = Image.new("L", (bw, bh), 0)
            small = inner.resize((bw, int(bh * 0.86)), Image.LANCZOS)
            short.paste(small, (0, (bh - small.size[1]) // 2))
            inner = short
    else:
        inner = symbol_mask(ch, bw, bh)
    fill_mask = Image.new("L", (W, H), 0)
    fill_mask.paste(inner, (pad, pad))
    if ch.isdigit():
        fill_mask = grow(fill_mask, bold // 2)
    edge_mask = grow(fill_mask, stroke * K)
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    # W x H pixels whatever the scale: artkit's fills take points
    img.alpha_composite(A.masked(A.solid(W // S.SCALE, H // S.SCALE, edge), edge_mask))
    img.alpha_composite(A.masked(A.vgradient(W // S.SCALE, H // S.SCALE, top, bottom), fill_mask))
    return img.resize((A.px(gw), A.px(gh)), Image.LANCZOS)


def atlas(name):
    gw, gh, extra, top, bottom, edge, stroke = ATLASES[name]
    img = A.canvas(gw * 11, gh)
    for i, ch in enumerate("0123456789" + extra):
        A.put(img, glyph(ch, gw, gh, top, bottom, edge, stroke, INK_WIDTH.get(name, 1.0)),
              (i * gw, 0))
    return img


def main():
    S.at_each_scale(draw_atlases)


def draw_atlases():
    shown = {}
    for name in sorted(ATLASES):
        img = atlas(name)
        S.save_png(img, S.asset_path(name))
        shown[name] = img.resize((img.size[0] * 2, img.size[1] * 2), Image.NEAREST)
    S.contact_sheet("digits", shown, columns=2, cell=(1240, 140))


if __name__ == "__main__":
    main()
