#!/usr/bin/python3
"""Item sheet: every kind of items.tsv as frame "<frame>.png", plus the magic
lamp "800.png" and the gold coin "900.png", packed into assets/wupin.png with
its property list assets/wupin.plist.

Each picture is rendered from its SVG (Twemoji, or one of ours in svg/ for a
thing the emoji set lacks or draws unclearly, such as the electric fans and the
ballot box) at four times its box, trimmed to the drawn pixels, scaled down
(Lanczos) so its longer side fills the box of its slot type less a small margin,
and given a soft shadow so overlapping items stay apart on a crowded desk.
"""

import io
import os
import subprocess
import sys

from PIL import Image, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import itemtable  # noqa: E402
import sheetlib  # noqa: E402

SHADOW = (1, 2)      # offset of the shadow, points right and down
SHADOW_ALPHA = 0.35
MARGIN = 4           # box edge minus the longer side of the drawn emoji


def render_svg(path, size):
    png = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), path],
                         check=True, stdout=subprocess.PIPE).stdout
    return Image.open(io.BytesIO(png)).convert("RGBA")


def _drawn(svg, box, k, size=None):
    """The item's picture at k pixels a point before its trim, and the drawn emoji's size
    in points (given, or worked out as the usual picture does)."""
    big = render_svg(svg, box * 4 * k)
    big = big.crop(big.getchannel("A").getbbox())
    w, h = big.size
    if size is None:
        scale = (box - MARGIN) / max(w, h)
        size = (max(1, round(w * scale)), max(1, round(h * scale)))
    small = big.resize((size[0] * k, size[1] * k), Image.LANCZOS)
    pad = 2
    out = Image.new("RGBA", ((size[0] + SHADOW[0] + 2 * pad) * k,
                             (size[1] + SHADOW[1] + 2 * pad) * k), (0, 0, 0, 0))
    alpha = small.getchannel("A").point(lambda a: int(a * SHADOW_ALPHA))
    shadow = Image.new("RGBA", small.size, (40, 30, 20, 0))
    shadow.putalpha(alpha)
    layer = Image.new("RGBA", out.size, (0, 0, 0, 0))
    layer.paste(shadow, ((pad + SHADOW[0]) * k, (pad + SHADOW[1]) * k))
    layer = layer.filter(ImageFilter.GaussianBlur(k))
    out.alpha_composite(layer)
    out.alpha_composite(small, (pad * k, pad * k))
    return out, size


_usual = {}


def item_picture(svg, box):
    """The picture of one item: longer side of the emoji = box - MARGIN,
    shadow included the frame never exceeds box x box. At double size it is drawn from the
    SVG with twice the pixels, trimmed where the usual picture is, so it covers the same
    points."""
    k = sheetlib.SCALE
    if k == 1 or (svg, box) not in _usual:
        out, size = _drawn(svg, box, 1)
        _usual[(svg, box)] = (size, out.getchannel("A").getbbox())
        if k == 1:
            return out.crop(_usual[(svg, box)][1])
    size, trim = _usual[(svg, box)]
    out = _drawn(svg, box, k, size)[0]
    return out.crop(tuple(v * k for v in trim))


def main():
    sheetlib.at_each_scale(draw_sheet)


def draw_sheet():
    kinds = itemtable.load_kinds()
    images = {}
    for k in kinds:
        images["%d.png" % k.frame] = item_picture(k.svg, itemtable.SLOT_BOX[k.slot])
    lamp_box = itemtable.SLOT_BOX[itemtable.LAMP_SLOT]
    for frame, stem in (itemtable.LAMP, itemtable.COIN):
        svg = os.path.join(itemtable.TWEMOJI, stem + ".svg")
        images[frame] = item_picture(svg, lamp_box)
    sheet = sheetlib.write_sheet("wupin", images)
    sheetlib.contact_sheet("wupin", images, cell=(100, 100), columns=20)
    sheetlib.save_png(sheet, sheetlib.out_path("wupin_sheet.png"))
    print("wupin: %d frames, sheet %dx%d" % (len(images), sheet.size[0], sheet.size[1]))


if __name__ == "__main__":
    main()
