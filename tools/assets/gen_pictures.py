"""Single pictures: the five backgrounds, the main-menu buttons, the chapter cards,
the padlock, the round cards and the prop cool-down covers.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw, ImageFilter, ImageChops

import artkit as A
import sheetlib as S

W, H = 800, 480


def rays(w, h, cx, cy, n, color, alpha, rot=0.0):
    layer = A.canvas(w, h)
    d = A.draw(layer)
    R = math.hypot(w, h)
    for i in range(n):
        a0 = math.radians(rot + i * 360 / n)
        a1 = math.radians(rot + (i + 0.5) * 360 / n)
        d.polygon([(cx, cy), (cx + R * math.cos(a0), cy + R * math.sin(a0)),
                   (cx + R * math.cos(a1), cy + R * math.sin(a1))], fill=color + (alpha,))
    return layer


def bokeh(img, seed, n, colors, rmin, rmax, amin, amax, avoid=()):
    rng = random.Random(seed)
    layer = A.canvas(*A.size(img))
    d = A.draw(layer)
    w, h = A.size(img)
    for _ in range(n):
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        if any(x0 <= x <= x1 and y0 <= y <= y1 for x0, y0, x1, y1 in avoid):
            continue
        r = rng.uniform(rmin, rmax)
        c = rng.choice(colors)
        d.ellipse([x - r, y - r, x + r, y + r], fill=c + (rng.randint(amin, amax),))
    img.alpha_composite(layer.filter(A.blur(1.5)))


def radial_bg(w, h, inner, outer, cx=None, cy=None):
    cx = w / 2 if cx is None else cx
    cy = h / 2 if cy is None else cy
    small = Image.new("RGBA", (w // 4, h // 4))
    px = []
    R = math.hypot(max(cx, w - cx), max(cy, h - cy)) / 4
    for y in range(h // 4):
        for x in range(w // 4):
            t = min(1.0, math.hypot(x - cx / 4, y - cy / 4) / R)
            px.append(tuple(int(inner[i] + (outer[i] - inner[i]) * t) for i in range(3)) + (255,))
    small.putdata(px)
    return small.resize((A.px(w), A.px(h)), Image.BICUBIC)


# --------------------------------------------------------------------------
# Backgrounds

def desk():
    """bj0.jpg: a warm wooden desk of planks, calm enough for items on top."""
    img = A.vgradient(W, H, (226, 176, 120), (196, 140, 88))
    rng = random.Random(7)
    grain = A.canvas(W, H)
    d = A.draw(grain)
    plank_h = 96
    for p in range(H // plank_h + 1):
        y0 = p * plank_h
        shade = rng.randint(-10, 10)
        d.rectangle([0, y0, W, y0 + plank_h], fill=(120 + shade, 70, 30, 18 + rng.randint(0, 12)))
        for _ in range(26):
            y = y0 + rng.uniform(6, plank_h - 6)
            x = rng.uniform(-200, W)
            L = rng.uniform(120, 420)
            amp = rng.uniform(1, 4)
            pts = [(x + t, y + amp * math.sin(t / rng.uniform(30, 70))) for t in range(0, int(L), 8)]
            d.line(pts, fill=(110, 60, 24, rng.randint(18, 40)), width=rng.choice([1, 1, 2]))
        d.rectangle([0, y0, W, y0 + 2], fill=(96, 52, 20, 120))
        d.rectangle([0, y0 + 3, W, y0 + 3], fill=(255, 220, 170, 60))
    img.alpha_composite(grain.filter(A.blur(0.6)))
    # soft light in the middle, darker corners
    vig = A.radial_alpha(W // 4, H // 4, inner=0.35, power=1.0, peak=255).resize((A.px(W), A.px(H)), Image.BICUBIC)
    dark = A.solid(W, H, (60, 30, 10))
    dark.putalpha(ImageChops.invert(vig).point(lambda v: v * 70 // 255))
    img.alpha_composite(dark)
    return img


def main_menu():
    """fm.jpg: sky, hills, the school, and the game's name."""
    img = A.vgradient(W, H, (110, 196, 255), (214, 242, 255))
    img.alpha_composite(rays(W, H, W / 2, 150, 18, (255, 255, 255), 34, rot=5))
    sun = A.solid(240, 240, (255, 250, 210))
    sun.putalpha(A.radial_alpha(240, 240, 0.2, 1.5, 200))
    A.put(img, sun, (W // 2 - 120, 30))
    # clouds
    rng = random.Random(11)
    cl = A.canvas(W, H)
    d = A.draw(cl)
    for cx, cy, s in ((110, 80, 1.0), (690, 70, 1.2), (560, 180, 0.7), (240, 190, 0.6)):
        for dx, dy, r in ((0, 0, 34), (36, 6, 28), (-36, 8, 26), (16, -18, 26), (-14, -14, 22)):
            d.ellipse([cx + dx * s - r * s, cy + dy * s - r * s, cx + dx * s + r * s, cy + dy * s + r * s],
                      fill=(255, 255, 255, 235))
    img.alpha_composite(cl.filter(A.blur(1)))
    # hills
    hills = A.canvas(W, H)
    hd = A.draw(hills)
    hd.ellipse([-200, 300, 520, 760], fill=(120, 200, 80, 255))
    hd.ellipse([300, 310, 1040, 780], fill=(100, 186, 70, 255))
    hd.ellipse([-100, 370, 900, 820], fill=(136, 214, 92, 255))
    img.alpha_composite(hills.filter(A.blur(0.8)))
    # the school and some friends on the hills, away from the buttons
    A.paste_center(img, A.outline(A.emoji("1f3eb", 110), 3), 560, 300)
    A.paste_center(img, A.outline(A.emoji("1f333", 80), 2), 470, 318)
    A.paste_center(img, A.outline(A.emoji("1f333", 64), 2), 640, 325)
    A.paste_center(img, A.outline(A.emoji("1f392", 56), 2), 250, 330)
    A.paste_center(img, A.outline(A.emoji("270f", 48).rotate(-20, expand=True, resample=Image.BICUBIC), 2), 330, 300)
    A.paste_center(img, A.outline(A.emoji("1f4da", 50), 2), 180, 290)
    for x, y, s in ((70, 40, 30), (740, 150, 26), (310, 40, 22), (520, 40, 24), (40, 160, 22)):
        A.paste_center(img, A.emoji("2b50", s), x, y)
    # title: the name with two big eyes over it
    title = A.canvas(W, 200)
    A.text(title, (W / 2, 120), "火眼金睛", 104, (255, 232, 90, 255), stroke=9,
           stroke_fill=(170, 50, 10, 255))
    glow = title.getchannel("A").filter(A.blur(10))
    g = A.solid(W, 200, (255, 255, 255))
    g.putalpha(glow.point(lambda v: v * 160 // 255))
    A.put(img, g, (0, 20))
    A.put(img, title, (0, 20))
    A.paste_center(img, A.outline(A.emoji("1f50d", 86).rotate(-15, expand=True, resample=Image.BICUBIC), 3), 640, 105)
    A.paste_center(img, A.outline(A.emoji("1f440", 64), 3), 160, 100)
    sub = A.label_pic("找呀找呀找物品", 26, A.WHITE, stroke=3, stroke_fill=(30, 100, 170, 255))
    A.paste_center(img, sub, W / 2, 218)
    return img


def chapter_bg():
    """background.jpg: the chapter select's deep, glowing stage."""
    img = radial_bg(W, H, (120, 90, 220), (36, 22, 92), W / 2, H / 2 + 20)
    img.alpha_composite(rays(W, H, W / 2, H / 2, 24, (255, 255, 255), 16, rot=3))
    bokeh(img, 21, 60, [(255, 255, 255), (255, 220, 120), (160, 200, 255)], 2, 7, 60, 160)
    floor = A.vgradient(W, 90, (60, 40, 130), (26, 16, 70))
    floor.putalpha(A.vgradient(W, 90, (0, 0, 0), (230, 230, 230)).getchannel("R"))
    A.put(img, floor, (0, H - 90))
    return img


def round_bg():
    """roundbg.jpg: a school exercise book, lined paper with a margin."""
    img = A.vgradient(W, H, (255, 252, 240), (250, 242, 220))
    d = A.draw(img)
    for y in range(96, H, 28):
        d.line([(0, y), (W, y)], fill=(150, 190, 235, 255), width=1)
    d.line([(60, 0), (60, H)], fill=(240, 120, 120, 255), width=2)
    d.line([(64, 0), (64, H)], fill=(240, 120, 120, 160), width=1)
    for y in (60, 240, 420):
        d.ellipse([18, y - 10, 38, y + 10], fill=(215, 205, 185, 255))
        d.ellipse([21, y - 7, 35, y + 7], fill=(180, 170, 150, 255))
    top = A.vgradient(W, 84, (255, 196, 90), (250, 160, 60))
    A.put(img, top, (0, 0))
    d.rectangle([0, 84, W, 87], fill=(200, 110, 30, 255))
    rng = random.Random(5)
    for code, x, y, s, r in (("270f", 740, 44, 40, -30), ("1f4cf", 125, 44, 40, 20),
                             ("2b50", 200, 30, 26, 0), ("2b50", 610, 32, 24, 0)):
        A.paste_center(img, A.emoji(code, s).rotate(r, expand=True, resample=Image.BICUBIC), x, y)
    return img


def result_bg():
    """gameoverbg.jpg: a warm burst of light."""
    img = radial_bg(W, H, (255, 226, 120), (240, 120, 40), W / 2, 190)
    img.alpha_composite(rays(W, H, W / 2, 190, 20, (255, 255, 230), 46, rot=0))
    glow = A.solid(420, 420, (255, 255, 230))
    glow.putalpha(A.radial_alpha(420, 420, 0.1, 1.4, 190))
    A.put(img, glow, (W // 2 - 210, 190 - 210))
    bokeh(img, 33, 50, [(255, 255, 255), (255, 240, 160)], 2, 6, 80, 180)
    base = A.vgradient(W, 120, (230, 110, 40), (180, 70, 20))
    base.putalpha(A.vgradient(W, 120, (0, 0, 0), (210, 210, 210)).getchannel("R"))
    A.put(img, base, (0, H - 120))
    return img


# --------------------------------------------------------------------------
# Pictures

def round_text_button(d, label, scheme):
    img = A.shape_box(d, d, d // 2, scheme, border=3, kind="ellipse")
    A.text(img, (d / 2, d / 2 - 1), label, 24, A.WHITE, stroke=3,
           stroke_fill=A.SCHEMES[scheme][3] + (255,))
    return img


CHAPTERS = [("大显身手", "1f3c6", "red", ["23f1", "2b50", "1f525"]),
            ("幼儿园", "1f9f8", "pink", ["1f388", "1f36d", "1f986"]),
            ("小学", "1f392", "green", ["270f", "1f4d8", "1f3c0"]),
            ("中学", "1f52c", "blue", ["1f9ee", "1f30d", "1f9ea"]),
            ("敬请期待", "1f6a7", "gray", ["2753", "2753", "2753"])]


def chapter_card(i):
    name, big, scheme, small = CHAPTERS[i]
    w, h = 340, 340
    top, bottom, edge, stroke = A.SCHEMES[scheme]
    img = A.masked(A.solid(w, h, (255, 255, 255)), A.rrect_mask(w, h, 34))
    img.alpha_composite(A.masked(A.solid(w, h, edge), A.rrect_mask(w, h, 34, 5)))
    inner = A.masked(A.vgradient(w, h, top, bottom), A.rrect_mask(w, h, 34, 9))
    img.alpha_composite(inner)
    r = rays(w, h, w / 2, 130, 14, (255, 255, 255), 40, rot=i * 7)
    r.putalpha(ImageChops.multiply(r.getchannel("A"), A.rrect_mask(w, h, 34, 9)))
    img.alpha_composite(r)
    disc = A.solid(220, 220, (255, 255, 255))
    disc.putalpha(A.radial_alpha(220, 220, 0.3, 1.2, 150))
    A.put(img, disc, (w // 2 - 110, 130 - 110))
    A.paste_center(img, A.outline(A.emoji(big, 150), 4), w / 2, 130)
    for j, code in enumerate(small):
        A.paste_center(img, A.outline(A.emoji(code, 40), 2), 60 + j * 110, 232)
    plate = A.shape_box(260, 64, 32, "cream", border=3)
    A.put(img, plate, ((w - 260) // 2, h - 82))
    size = A.fit_size(name, 230, 56, 40)
    A.text(img, (w / 2, h - 51), name, size, (255, 255, 255, 255), stroke=4,
           stroke_fill=stroke + (255,))
    if i == 0:
        tag = A.ribbon(180, 40, "挑战模式", "orange")
        A.put(img, tag, ((w - 180) // 2, 10))
    return img


def padlock():
    w, h = 160, 170
    img = A.canvas(w, h)
    glow = A.solid(w, h, (10, 10, 20))
    glow.putalpha(A.radial_alpha(w, h, 0.3, 1.2, 170))
    img.alpha_composite(glow)
    A.paste_center(img, A.outline(A.emoji("1f512", 120), 4), w / 2, h / 2)
    return img


def round_card(kind):
    """01.png open, 02.png locked, 03.png a gold round; 100 x 118."""
    w, h = 100, 118
    scheme = {"open": "blue", "locked": "gray", "gold": "gold"}[kind]
    top, bottom, edge, stroke = A.SCHEMES[scheme]
    img = A.masked(A.solid(w, h, (255, 255, 255)), A.rrect_mask(w, h, 18))
    img.alpha_composite(A.masked(A.solid(w, h, edge), A.rrect_mask(w, h, 18, 3)))
    img.alpha_composite(A.masked(A.vgradient(w, h, top, bottom), A.rrect_mask(w, h, 18, 6)))
    hl = A.masked(A.solid(w, h, (255, 255, 255, 70)), A.rrect_mask(w, h, 14, 9)).crop(A.box(0, 0, w, 40))
    img.alpha_composite(hl, (0, 0))
    # a lighter well behind the stars
    well = A.masked(A.solid(w - 16, 34, (0, 0, 0, 60)), A.rrect_mask(w - 16, 34, 12))
    A.put(img, well, (8, 72))
    if kind == "gold":
        A.paste_center(img, A.emoji("1fa99", 22), 18, 16)
        A.paste_center(img, A.emoji("1fa99", 22), w - 18, 16)
    return img


def cooldown_cover():
    img = A.masked(A.solid(44, 44, (10, 14, 30, 160)), A.ellipse_mask(44, 44))
    return img


def main():
    S.at_each_scale(draw_pictures)


def draw_pictures():
    S.save_jpg(desk(), S.asset_path("bj0.jpg"))
    S.save_jpg(main_menu(), S.asset_path("fm.jpg"))
    S.save_jpg(chapter_bg(), S.asset_path("background.jpg"))
    S.save_jpg(round_bg(), S.asset_path("roundbg.jpg"))
    S.save_jpg(result_bg(), S.asset_path("gameoverbg.jpg"))
    pics = {
        "ks.png": A.button(260, 92, "开始游戏", "orange", size=44),
        "tc.png": A.button(130, 60, "退出", "red"),
        "bangz.png": round_text_button(76, "帮助", "green"),
        "gy.png": round_text_button(76, "关于", "blue"),
        "yk.png": A.round_button(72, "1f50a", "green", icon_scale=0.56),
        "yg.png": A.round_button(72, "1f507", "gray", icon_scale=0.56),
        "suo.png": padlock(),
        "01.png": round_card("open"),
        "02.png": round_card("locked"),
        "03.png": round_card("gold"),
    }
    for i in range(5):
        pics["roundtu%d.png" % i] = chapter_card(i)
    for i in range(4):
        pics["gproph%d.png" % i] = cooldown_cover()
    for name, img in pics.items():
        S.save_png(img, S.asset_path(name))
    S.contact_sheet("pictures", pics, columns=5)


if __name__ == "__main__":
    main()
