"""Makes the files that only the web version needs, into the folder given:

- fonts/wqy-microhei.ttc: the game's font cut down to the characters the game can show
  (every character of the game's sources and data files, and all of printable ASCII, which
  numbers, paths and typed text come from). The full font is most of the game's data; the
  page would otherwise fetch five megabytes of glyphs it never draws. The name stays, so
  the game opens it as it opens the full one.
- icon-192.png, icon-512.png, icon-512-maskable.png: the home-screen icons of the page's
  manifest (the maskable one keeps its drawing inside the middle 80 %, where every phone's
  icon shape leaves it whole).

Usage: web_files.py OUT_DIR      (Debian's python3 with python3-pil and python3-fonttools)
"""

import os
import sys

from fontTools import subset
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FONT = os.path.join(ROOT, "assets", "fonts", "wqy-microhei.ttc")

# Where the game's texts are: its sources (screens, messages, item names) and data files.
TEXT_PLACES = [
    (os.path.join(ROOT, "Classes"), (".cpp", ".h")),
    (os.path.join(ROOT, "app"), (".cpp", ".h")),
    (os.path.join(ROOT, "engine"), (".cpp", ".h")),
    (os.path.join(ROOT, "assets"), (".txt", ".plist")),
    (HERE, (".tsv",)),
]


def shown_characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.update("\u3000，。！？、：；“”‘’（）《》…—·")
    for folder, endings in TEXT_PLACES:
        for dirpath, _, names in os.walk(folder):
            for name in sorted(names):
                if not name.endswith(endings):
                    continue
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(ch for ch in f.read() if ord(ch) >= 0x80)
    return "".join(sorted(chars))


def write_font_subset(out_dir):
    text = shown_characters()
    os.makedirs(os.path.join(out_dir, "fonts"), exist_ok=True)
    out = os.path.join(out_dir, "fonts", "wqy-microhei.ttc")
    options = subset.Options()
    options.font_number = 0
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    font = subset.load_font(FONT, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    subset.save_font(font, out, options)
    missing = [ch for ch in text if ord(ch) not in font.getBestCmap()]
    print(f"font: {len(text)} characters, {os.path.getsize(out)} bytes "
          f"(full font {os.path.getsize(FONT)} bytes)"
          + (f"; {len(missing)} not in it (emoji of the item table, drawn as pictures)"
             if missing else ""))


def icon(size, safe):
    """The game's name on its orange, drawn for a square of `size` pixels; `safe` is the
    share of the square the drawing keeps to."""
    img = Image.new("RGBA", (size, size), (43, 26, 14, 255))
    draw = ImageDraw.Draw(img)
    inset = int(size * (1 - safe) / 2)
    box = (inset, inset, size - inset, size - inset)
    radius = int((size - 2 * inset) * 0.22)
    for y in range(box[1], box[3]):
        t = (y - box[1]) / max(1, box[3] - box[1] - 1)
        colour = (255, int(200 - 72 * t), int(70 - 46 * t), 255)
        draw.line([(box[0], y), (box[2] - 1, y)], fill=colour)
    mask = Image.new("L", (size, size), 0)
    ImageDraw.Draw(mask).rounded_rectangle(box, radius=radius, fill=255)
    back = Image.new("RGBA", (size, size), (43, 26, 14, 255))
    img = Image.composite(img, back, mask)
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle(box, radius=radius, outline=(158, 70, 8, 255),
                           width=max(2, size // 48))
    font = ImageFont.truetype(FONT, int((size - 2 * inset) * 0.34), index=0)
    stroke = max(2, size // 40)
    centre = size / 2
    for text, dy in (("火眼", -0.19), ("金睛", 0.19)):
        draw.text((centre, centre + dy * (size - 2 * inset)), text, font=font, anchor="mm",
                  fill=(255, 255, 255, 255), stroke_width=stroke, stroke_fill=(140, 60, 0, 255))
    return img


def write_icons(out_dir):
    icon(192, 0.96).save(os.path.join(out_dir, "icon-192.png"), optimize=True)
    icon(512, 0.96).save(os.path.join(out_dir, "icon-512.png"), optimize=True)
    icon(512, 0.78).save(os.path.join(out_dir, "icon-512-maskable.png"), optimize=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    write_font_subset(out_dir)
    write_icons(out_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
