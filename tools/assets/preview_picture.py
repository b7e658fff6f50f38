#!/usr/bin/python3
"""Draws the picture of a round the way the game builds it (four panels from
layout files, kinds drawn per slot type, tilted), over the play background when
there is one, with the HUD bars' bands marked. Writes into tools/assets/out/.

usage: preview_picture.py [layout numbers for the four panels, default 0 1 2 3] [--gold]
"""

import os
import random
import re
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sheetlib  # noqa: E402

W, H, PANEL = 800, 480, 580


def frames(assets):
    text = open(os.path.join(assets, "wupin.plist"), encoding="utf-8").read()
    sheet = Image.open(os.path.join(assets, "wupin.png")).convert("RGBA")
    out = {}
    for name, x, y, w, h in re.findall(
            r"<key>(\d+\.png)</key>\s*<dict>\s*<key>frame</key>\s*"
            r"<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}", text):
        x, y, w, h = map(int, (x, y, w, h))
        out[name] = sheet.crop((x, y, x + w, y + h))
    return out


def type_lists(assets):
    lists = [[] for _ in range(15)]
    with open(os.path.join(assets, "zongbiao.txt")) as f:
        for j, line in enumerate(f):
            lists[int(line.split(",")[0])].append(j)
    return lists


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    gold = "--gold" in sys.argv
    files = [int(a) for a in args] or ([8, 9, 8, 9] if gold else [0, 1, 2, 3])
    assets = sheetlib.ASSETS
    fr = frames(assets)
    lists = type_lists(assets)
    rng = random.Random(7)
    bg_path = os.path.join(assets, "bj0.jpg")
    strip = Image.new("RGBA", (PANEL * 4, H), (214, 190, 150, 255))
    if os.path.exists(bg_path):
        bg = Image.open(bg_path).convert("RGBA")
        for x in range(0, PANEL * 4, bg.size[0]):
            strip.paste(bg, (x, 0))
    for n, num in enumerate(files):
        vals = [int(v) for v in open(os.path.join(assets, "shuju_%d.txt" % num)).read()
                .replace("\n", "").split(",") if v != ""]
        for i in range(0, len(vals), 3):
            t, x, y = vals[i:i + 3]
            L = lists[t]
            kind = L[int(rng.random() * (len(L) - 1))]
            name = "%d.png" % (kind + 101)
            if t == 4:
                a = int(100 * rng.random())
                if gold and a <= 59:
                    name = "900.png"
                elif not gold and a < 20:
                    name = "800.png"
            img = fr[name]
            w, h = img.size
            a = int(30 * rng.random())
            if int(2 * rng.random() + 1) == 2:
                a = -a
            rot = img.rotate(-a, resample=Image.BICUBIC, expand=True)
            cx = x + w / 2 + PANEL * n
            cy = H - (y + 60 - h / 2)  # image rows count from the top
            strip.alpha_composite(rot, (int(cx - rot.size[0] / 2), int(cy - rot.size[1] / 2)))
    d = ImageDraw.Draw(strip)
    for n in range(1, 4):
        d.line([(PANEL * n, 0), (PANEL * n, H)], fill=(255, 0, 0, 90))
    marked = strip.copy()
    d = ImageDraw.Draw(marked)
    top, bottom = 60, 62
    d.rectangle([0, 0, PANEL * 4, top], fill=None, outline=(0, 0, 255, 255))
    d.rectangle([0, H - bottom, PANEL * 4, H], fill=None, outline=(0, 0, 255, 255))
    tag = "gold" if gold else "_".join(map(str, files))
    marked.convert("RGB").save(sheetlib.out_path("picture_%s.png" % tag))
    strip.crop((0, 0, W, H)).convert("RGB").save(sheetlib.out_path("screen_%s.png" % tag))
    print("wrote", sheetlib.out_path("picture_%s.png" % tag))


if __name__ == "__main__":
    main()
