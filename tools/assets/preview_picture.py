#!/usr/bin/python3
"""Draws the picture of a round the way the game builds it (four panels from
layout files, kinds drawn per slot type, tilted), over the play background when
there is one, with the HUD bars' bands marked. Writes into tools/assets/out/.

usage: preview_picture.py [layout numbers for the four panels, default 0 1 2 3] [--gold]
"""

import os
import plistlib
import random
import re
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sheetlib  # noqa: E402

W, H, PANEL = 800, 480, 580


def frames(assets, sheet_name="wupin"):
    path = os.path.join(assets, sheet_name + ".plist")
    if not os.path.exists(path):
        return {}
    with open(path, "rb") as f:
        desc = plistlib.load(f)
    sheet = Image.open(os.path.join(assets, sheet_name + ".png")).convert("RGBA")
    out = {}
    for name, fr in desc["frames"].items():
        x, y, w, h = map(int, re.findall(r"-?\d+", fr["frame"]))
        out[name] = sheet.crop((x, y, x + w, y + h))
    return out


def type_lists(assets):
    lists = [[] for _ in range(15)]
    with open(os.path.join(assets, "zongbiao.txt")) as f:
        for j, line in enumerate(f):
            lists[int(line.split(",")[0])].append(j)
    return lists


def put(screen, img, x, y, ax=0.5, ay=0.5):
    """Paste img with its anchor (ax, ay) at (x, y), y counted from the bottom."""
    if img is None:
        return
    w, h = img.size
    screen.alpha_composite(img, (int(x - ax * w), int(H - y - (1 - ay) * h)))


def hud(screen, ui, play, buttons, gold):
    """The HUD's pictures at the positions the play screen uses."""
    top = ui.get("listitem1.png")
    bottom = ui.get("listitem2.png")
    if top:
        put(screen, top, W / 2, H - top.size[1] / 2)
    if bottom:
        put(screen, bottom, W / 2, bottom.size[1] / 2)
    t = play.get("time.png")
    if t and top:
        put(screen, t, W / 2, H + 1 - top.size[1] + t.size[1] / 2)
    put(screen, ui.get("goldk.png"), W - 120, -2, 1, 0)
    for i in range(4):
        put(screen, ui.get("jnd.png"), 100 * i + 2, 0, 0, 0)
        put(screen, buttons.get("gprop%d.png" % i), 100 * i + 42, 25)
    put(screen, buttons.get("shop.png"), W, H, 1, 1)
    put(screen, buttons.get("pause.png"), W - 2, -4, 1, 0)
    if not gold:
        for s in range(3):
            put(screen, play.get("numd.png"), 180 * s + 2, H, 0, 1)
    put(screen, play.get("rdb.png"), W - 80, H - 2, 1, 1)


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
    ui = frames(assets, "ui")
    top = ui["listitem1.png"].size[1] if "listitem1.png" in ui else 64
    bottom = ui["listitem2.png"].size[1] if "listitem2.png" in ui else 56
    marked = strip.copy()
    d = ImageDraw.Draw(marked)
    d.rectangle([0, 0, PANEL * 4, top], fill=None, outline=(0, 0, 255, 255))
    d.rectangle([0, H - bottom, PANEL * 4, H], fill=None, outline=(0, 0, 255, 255))
    tag = "gold" if gold else "_".join(map(str, files))
    marked.convert("RGB").save(sheetlib.out_path("picture_%s.png" % tag))
    screen = strip.crop((0, 0, W, H))
    hud(screen, ui, frames(assets, "gameplay"), frames(assets, "anniu"), gold)
    screen.convert("RGB").save(sheetlib.out_path("screen_%s.png" % tag))
    print("wrote", sheetlib.out_path("picture_%s.png" % tag))


if __name__ == "__main__":
    main()
