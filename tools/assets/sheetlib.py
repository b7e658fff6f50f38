"""Shared helpers for the asset generator.

Everything here is deterministic: the same inputs give the same bytes.

- pack(): a shelf-based rectangle packer (sorted by height, then name).
- write_sheet(): packs named PIL images into one PNG plus an XML property list
  in the common sprite-sheet packer layout (format 2).
- font(), draw_text(), text_image(): Chinese text with the bundled font.
- save_png(), save_jpg(): fixed encoder settings, no timestamps or metadata.
- write_plist(): a tiny XML property-list writer for dicts of str/int/float/bool.
- at_each_scale(): runs a generator's drawing once per picture scale. Pictures are drawn
  in points; SCALE says how many pixels a point has in the set being drawn: 1 for the
  usual pictures in assets/, 2 for the double-size copies in assets/2x/ (same names, the
  same frames in the same points, each side twice the pixels), which the game loads on
  screens with two or more pixels a point.
"""

import os
import io

import pngfile
from PIL import Image, ImageDraw, ImageFont, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(HERE, "out")
SYSTEM_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
BUNDLED_FONT = os.path.join(ASSETS, "fonts", "wqy-microhei.ttc")

MAX_SHEET = 2048

# Pixels per point of the pictures being drawn (see at_each_scale).
SCALE = 1
SCALES = (1, 2)
DOUBLE_FOLDER = "2x"

# Each usual picture's (and frame's) size in pixels, by asset name: its double-size copy
# must be exactly twice as large each way.
_usual_sizes = {}
_refitted = []


def at_each_scale(draw):
    """Calls draw() once per picture scale, usual set first, with SCALE set for it."""
    global SCALE
    try:
        for SCALE in SCALES:
            draw()
    finally:
        SCALE = 1
    if _refitted:
        print("  double size: %d pictures drawn a pixel or two off twice their size, refitted: %s"
              % (len(_refitted), ", ".join(sorted(_refitted)[:8])))
        del _refitted[:]


def asset_path(*parts):
    """The asset's path in the set being drawn (assets/2x/ for the double-size one)."""
    folder = (ASSETS,) if SCALE == 1 else (ASSETS, DOUBLE_FOLDER)
    path = os.path.join(*folder, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def _fit_to_usual(img, key):
    """At scale 1 notes the picture's size; at a larger scale makes sure it is exactly that
    many times the usual one (a drawing whose rounding came out a pixel off is resized)."""
    if SCALE == 1:
        _usual_sizes[key] = img.size
        return img
    usual = _usual_sizes.get(key)
    if usual is None:
        raise ValueError("%s is drawn at double size without its usual picture" % key)
    want = (usual[0] * SCALE, usual[1] * SCALE)
    if img.size != want:
        _refitted.append(key)
        img = img.resize(want, Image.LANCZOS)
    return img


def out_path(*parts):
    folder = (OUT,) if SCALE == 1 else (OUT, DOUBLE_FOLDER)
    path = os.path.join(*folder, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


# --------------------------------------------------------------------------
# Saving

def _png_bytes(img):
    """Encode a PNG by hand so no encoder version or metadata leaks in (see pngfile)."""
    img = img.convert("RGBA") if img.mode not in ("RGBA", "RGB", "L", "LA") else img
    color_type = {"L": 0, "LA": 4, "RGB": 2, "RGBA": 6}[img.mode]
    w, h = img.size
    return pngfile.encode(w, h, color_type, img.tobytes())


def _asset_key(path):
    """The name of the asset at `path` in the set being drawn; None outside assets/."""
    folder = os.path.join(ASSETS, DOUBLE_FOLDER) if SCALE != 1 else ASSETS
    key = os.path.relpath(os.path.abspath(path), folder)
    return None if key.startswith("..") else key


def save_png(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if _asset_key(path):
        img = _fit_to_usual(img, _asset_key(path))
    data = _png_bytes(img)
    with open(path, "wb") as f:
        f.write(data)


def save_jpg(img, path, quality=90):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if _asset_key(path):
        img = _fit_to_usual(img, _asset_key(path))
    buf = io.BytesIO()
    img.convert("RGB").save(buf, "JPEG", quality=quality, optimize=True,
                            progressive=False, subsampling=0)
    with open(path, "wb") as f:
        f.write(buf.getvalue())


# --------------------------------------------------------------------------
# Property lists

def _xml_escape(s):
    return (s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;"))


def _plist_value(v, indent):
    pad = "    " * indent
    if isinstance(v, bool):
        return pad + ("<true/>" if v else "<false/>")
    if isinstance(v, int):
        return pad + "<integer>%d</integer>" % v
    if isinstance(v, float):
        text = repr(round(v, 6))
        if text.endswith(".0"):
            text = text[:-2]
        return pad + "<real>%s</real>" % text
    if isinstance(v, str):
        return pad + "<string>%s</string>" % _xml_escape(v)
    if isinstance(v, dict):
        lines = [pad + "<dict>"]
        for k in v:  # insertion order: callers decide the order
            lines.append(pad + "    <key>%s</key>" % _xml_escape(k))
            lines.append(_plist_value(v[k], indent + 1))
        lines.append(pad + "</dict>")
        return "\n".join(lines)
    if isinstance(v, (list, tuple)):
        lines = [pad + "<array>"]
        for item in v:
            lines.append(_plist_value(item, indent + 1))
        lines.append(pad + "</array>")
        return "\n".join(lines)
    raise TypeError("plist cannot hold %r" % (v,))


def plist_text(root):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n' + _plist_value(root, 0) + "\n</plist>\n")


def write_plist(root, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(plist_text(root))


# --------------------------------------------------------------------------
# Packing

def pack(sizes, max_size=MAX_SHEET, padding=2):
    """Shelf-pack rectangles.

    sizes: dict name -> (w, h). Returns (positions dict name -> (x, y), (W, H)).
    Order is fixed (tallest first, then widest, then name) so output is stable.
    The sheet width is chosen as the smallest power of two that gives a sheet
    no taller than max_size; the height is rounded up to a multiple of 4.
    """
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    widest = max((sizes[n][0] for n in order), default=1) + 2 * padding
    width = 64
    while width < widest:
        width *= 2
    total_area = sum((w + padding) * (h + padding) for w, h in sizes.values())
    while width * width < total_area and width < max_size:
        width *= 2
    while True:
        pos, height = _shelf(order, sizes, width, padding)
        if height <= max_size or width >= max_size:
            break
        width *= 2
    if width > max_size or height > max_size:
        raise ValueError("sheet does not fit in %d x %d" % (max_size, max_size))
    height = (height + 3) // 4 * 4
    return pos, (width, height)


def _shelf(order, sizes, width, padding):
    pos = {}
    x = y = padding
    shelf_h = 0
    for name in order:
        w, h = sizes[name]
        if x + w + padding > width:
            x = padding
            y += shelf_h + padding
            shelf_h = 0
        pos[name] = (x, y)
        x += w + padding
        shelf_h = max(shelf_h, h)
    return pos, y + shelf_h + padding


def write_sheet(name, images, max_size=MAX_SHEET, padding=2):
    """Pack images (dict frame name -> PIL image) into assets/NAME.png/.plist.

    Returns the packed sheet image (for contact sheets).

    At a larger SCALE every frame is twice (SCALE times) its usual size, and the sheet is
    packed from the usual sizes, so each frame lies where its usual one does, in points.
    """
    k2 = SCALE
    images = {k: _fit_to_usual(v, "%s.plist:%s" % (name, k)) for k, v in images.items()}
    sizes = {k: (v.size[0] // k2, v.size[1] // k2) for k, v in images.items()}
    pos, (W, H) = pack(sizes, max_size, padding)
    pos = {k: (x * k2, y * k2) for k, (x, y) in pos.items()}
    sizes = {k: v.size for k, v in images.items()}
    W, H = W * k2, H * k2
    sheet = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    for k, img in images.items():
        sheet.paste(img.convert("RGBA"), pos[k])
    frames = {}
    for k in sorted(images):
        x, y = pos[k]
        w, h = sizes[k]
        frames[k] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    root = {
        "frames": frames,
        "metadata": {
            "format": 2,
            "realTextureFileName": name + ".png",
            "size": "{%d,%d}" % (W, H),
            "textureFileName": name + ".png",
        },
    }
    save_png(sheet, asset_path(name + ".png"))
    write_plist(root, asset_path(name + ".plist"))
    return sheet


# --------------------------------------------------------------------------
# Text

_font_cache = {}


def font(size, bold=False):
    """The bundled WenQuanYi Micro Hei (index 0), or its bold-ish face."""
    path = BUNDLED_FONT if os.path.exists(BUNDLED_FONT) else SYSTEM_FONT
    key = (path, size)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(path, size, index=0)
    return _font_cache[key]


def text_size(text, size, stroke=0):
    f = font(size)
    box = f.getbbox(text, stroke_width=stroke)
    return box[2] - box[0], box[3] - box[1], box


def draw_text(img, xy, text, size, fill=(255, 255, 255, 255), stroke=0,
              stroke_fill=(0, 0, 0, 255), anchor="mm", shadow=None):
    """Draw text at xy (default anchored at its middle).

    shadow: optional (dx, dy, rgba) drop shadow drawn first.
    """
    d = ImageDraw.Draw(img)
    f = font(size)
    if shadow:
        dx, dy, col = shadow
        d.text((xy[0] + dx, xy[1] + dy), text, font=f, fill=col, anchor=anchor,
               stroke_width=stroke, stroke_fill=col)
    d.text(xy, text, font=f, fill=fill, anchor=anchor, stroke_width=stroke,
           stroke_fill=stroke_fill)
    return img


def text_image(text, size, fill=(255, 255, 255, 255), stroke=0,
               stroke_fill=(0, 0, 0, 255), pad=2, shadow=None):
    """A tight RGBA image holding the text."""
    w, h, box = text_size(text, size, stroke)
    extra = 0
    if shadow:
        extra = max(abs(shadow[0]), abs(shadow[1]))
    W = w + 2 * pad + extra
    H = h + 2 * pad + extra
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    xy = (pad - box[0], pad - box[1])
    d = ImageDraw.Draw(img)
    f = font(size)
    if shadow:
        dx, dy, col = shadow
        d.text((xy[0] + max(dx, 0), xy[1] + max(dy, 0)), text, font=f, fill=col,
               stroke_width=stroke, stroke_fill=col)
        xy = (xy[0] + max(-dx, 0), xy[1] + max(-dy, 0))
    d.text(xy, text, font=f, fill=fill, stroke_width=stroke, stroke_fill=stroke_fill)
    return img


# --------------------------------------------------------------------------
# Contact sheets

def contact_sheet(name, images, cell=None, columns=8, bg=(60, 60, 70)):
    """Lay images out in a labelled grid into tools/assets/out/NAME_contact.png."""
    names = sorted(images)
    if cell is None:
        cw = min(max((images[n].size[0] for n in names), default=64), 260)
        ch = min(max((images[n].size[1] for n in names), default=64), 260)
        cell = (max(cw, 80), max(ch, 40))
    cw, ch = cell
    rows = (len(names) + columns - 1) // columns
    sheet = Image.new("RGBA", (columns * (cw + 8) + 8, rows * (ch + 26) + 8), bg + (255,))
    d = ImageDraw.Draw(sheet)
    checker = Image.new("RGBA", (cw, ch), bg + (255,))
    for i, n in enumerate(names):
        img = images[n].convert("RGBA")
        if img.size[0] > cw or img.size[1] > ch:
            img = img.copy()
            img.thumbnail((cw, ch))
        x = 8 + (i % columns) * (cw + 8)
        y = 8 + (i // columns) * (ch + 26)
        sheet.paste(checker, (x, y))
        sheet.alpha_composite(img, (x + (cw - img.size[0]) // 2, y + (ch - img.size[1]) // 2))
        label = "%s %dx%d" % (n, images[n].size[0], images[n].size[1])
        d.text((x, y + ch + 3), label, font=font(12), fill=(230, 230, 230, 255))
    sheet.convert("RGB").save(out_path(name + "_contact.png"))
    return sheet
