"""Mock-ups of the screens from the generated assets, into tools/assets/out/.

Not part of the generator: a quick way to judge the art where the screens put it
before the screens themselves exist. Positions are design points from the
bottom-left corner, as the screens use them.
"""

import os
import plistlib
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image

import sheetlib as S

W, H = 800, 480
FRAMES = {}


def load_sheets():
    for name in ("anniu", "jineng", "ui", "menu", "menu1", "menu3", "gameplay", "wupin"):
        p = S.asset_path(name + ".plist")
        if not os.path.exists(p):
            continue
        with open(p, "rb") as f:
            pl = plistlib.load(f)
        tex = Image.open(S.asset_path(pl["metadata"]["textureFileName"])).convert("RGBA")
        for k, v in pl["frames"].items():
            x, y, w, h = map(int, re.findall(r"-?\d+", v["frame"]))
            FRAMES[k] = tex.crop((x, y, x + w, y + h))


def pic(name):
    if name in FRAMES:
        return FRAMES[name]
    return Image.open(S.asset_path(name)).convert("RGBA")


def put(screen, img, x, y, ax=0.5, ay=0.5, scale=1.0, rot=0, opacity=255):
    if isinstance(img, str):
        img = pic(img)
    if scale != 1.0:
        img = img.resize((max(1, int(img.size[0] * scale)), max(1, int(img.size[1] * scale))),
                         Image.LANCZOS)
    w, h = img.size
    left = x - ax * w
    top = H - (y + (1 - ay) * h)
    if rot:
        img = img.rotate(-rot, expand=True, resample=Image.BICUBIC)
        left -= (img.size[0] - w) / 2
        top -= (img.size[1] - h) / 2
    if opacity != 255:
        img = img.copy()
        img.putalpha(img.getchannel("A").point(lambda a: a * opacity // 255))
    screen.alpha_composite(img, (int(round(left)), int(round(top))))


def digits(screen, text, atlas, gw, gh, x, y, ax=0, ay=0):
    a = pic(atlas)
    chars = "0123456789:"
    w = gw * len(text)
    img = Image.new("RGBA", (w, gh), (0, 0, 0, 0))
    for i, c in enumerate(text):
        k = chars.index(c)
        img.alpha_composite(a.crop((k * gw, 0, k * gw + gw, gh)), (i * gw, 0))
    put(screen, img, x, y, ax, ay)
    return w


def label(screen, text, size, x, y, color=(255, 255, 255, 255), ax=0.5, ay=0.5):
    img = S.text_image(text, size, fill=color, pad=0)
    put(screen, img, x, y, ax, ay)
    return img.size[0]


def new():
    return Image.new("RGBA", (W, H), (0, 0, 0, 255))


def main_menu():
    s = new()
    put(s, "fm.jpg", 400, 240)
    put(s, "ks.png", 396.5, 112)
    put(s, "bangz.png", 758, 152.5)
    put(s, "gy.png", 680, 215.5)
    put(s, "tc.png", 145, 68.5)
    put(s, "yk.png", 83, 223.5)
    return s


def hud():
    s = new()
    put(s, "bj0.jpg", 400, 240)
    if "101.png" in FRAMES:
        import random
        rng = random.Random(3)
        names = [k for k in FRAMES if re.match(r"^\d+\.png$", k)]
        for _ in range(70):
            n = rng.choice(names)
            put(s, n, rng.uniform(40, 760), rng.uniform(90, 390), rot=rng.randint(-29, 29))
    h1 = pic("listitem1.png").size[1]
    h2 = pic("listitem2.png").size[1]
    put(s, "listitem1.png", 400, H - h1 / 2)
    put(s, "listitem2.png", 400, h2 / 2)
    tb = pic("time.png")
    put(s, tb, 400 - tb.size[0] * 0.3, H + 1 - h1 + tb.size[1] / 2)
    put(s, "goldk.png", W - 120, -2, 1, 0)
    digits(s, "1234", "numh.png", 19, 22, W - 135, 18, 1, 0)
    for i in range(4):
        put(s, "jnd.png", 100 * i + 2, 0, 0, 0)
        put(s, "gprop%d.png" % i, 100 * i + 42, 25)
        if i == 1:
            c = pic("gproph1.png")
            put(s, c.crop((0, 20, 44, 44)), 100 * i + 42, 2, 0.5, 0)
        digits(s, "2", "numx.png", 18, 16, 100 * i + 72, 45, 0.5, 0.5)
    put(s, "shop.png", W, H, 1, 1)
    put(s, "pause.png", W - 2, -4, 1, 0)
    for k, name in enumerate(["水果", "会飞的", ""]):
        put(s, "numd.png", 180 * k + 2, H, 0, 1)
        if name:
            digits(s, str(k + 2), "numwp.png", 17, 16, 180 * k + 21, H - 22, 0.5, 0.5)
            label(s, name, 24, 180 * k + 50, H - 22, ax=0, ay=0.5)
    digits(s, "1", "numx.png", 18, 16, 645, H - 30)
    digits(s, "12", "numx.png", 18, 16, 685, H - 22, 0, 0.5)
    put(s, "rdb.png", W - 80, H - 2, 1, 1)
    digits(s, "58", "numtime.png", 12, 19, W / 2, H - 58)
    # a gain and a loss effect, the notice
    w = digits(s, ":10", "numgole.png", 20, 26, 400 - 50, 240 + 30)
    put(s, "jin.png", 350 + w, 270, 0, 0)
    w = digits(s, ":7", "numcf.png", 20, 26, 300 - 60, 150 + 3)
    put(s, "miaoh.png", 300, 150, 0, 0)
    put(s, "error.png", 600, 200)
    return s


def notice():
    s = hud()
    put(s, "naozhong.png", 400, 240)
    for j, (name, n) in enumerate([("水果", 3), ("会飞的东西", 2)]):
        y = 240 - 15 - 30 * j
        nw = label(s, name, 24, 390, y, color=(255, 0, 0, 255))
        digits(s, ":%d" % n, "numwp.png", 17, 16, 390 + nw / 2, y, 0, 0.5)
    put(s, "xinshou.png", 500, 200, 0, 1)
    return s


def pause():
    s = new()
    put(s, "bj0.jpg", 400, 240)
    put(s, "p_kuang.png", 492, 265)
    h2 = pic("listitem2.png").size[1]
    put(s, "listitem2.png", 400, h2 / 2)
    prices = [50, 100, 80, 50]
    for k in range(4):
        put(s, "jnd.png", 100 * k + 2, 0, 0, 0)
        put(s, "p_wupind.png", 128 * k + 300, 240)
        put(s, "p_prop%d.png" % (k + 1), 128 * k + 300, 290)
        put(s, "gprop%d.png" % k, 100 * k + 42, 25)
        digits(s, "2", "numx.png", 18, 16, 100 * k + 72, 45, 0.5, 0.5)
        put(s, "p_goumaid.png", 128 * k + 300, 150, scale=0.6)
        put(s, "gold.png", 128 * k + 265, 210)
        digits(s, str(prices[k]), "numdj.png", 19, 17, 128 * k + (277 if k == 1 else 280), 200)
    put(s, "goldk.png", W - 5, -2, 1, 0)
    digits(s, "560", "numh.png", 19, 22, W - 20, 18, 1, 0)
    for j, n in enumerate(["p_fanhuid.png", "p_kaishid.png", "p_jinengd.png", "p_tuichud.png"]):
        put(s, n, 95, H - 60 - 100 * j)
    return s


def exit_confirm():
    s = pause()
    for r in range(8):
        for c in range(10):
            put(s, "zhedang.png", 100 * c, 62 * r, 0, 0)
    box = pic("querenkuang.png").copy()
    bw, bh = box.size
    q = pic("backMenu.png")
    box.alpha_composite(q, (int(bw / 2 - q.size[0] / 2), int(bh - 140 - q.size[1] / 2)))
    for n, x in (("queding.png", 300), ("quxiao.png", 95)):
        b = pic(n)
        box.alpha_composite(b, (int(x - b.size[0] / 2), int(bh - 50 - b.size[1] / 2)))
    put(s, box, 400, 240)
    return s


def result(win=True):
    s = new()
    put(s, "gameoverbg.jpg", 400, 240)
    put(s, "fh.png", 5, H - 5, 0, 1)
    put(s, "jinengd.png", W - 5, H - 20, 1, 1)
    put(s, "shopd.png", W - 5, H - 120, 1, 1)
    for i in range(3):
        put(s, "ohx.png", 250 + 150 * i, 270)
        if win and i < 2:
            put(s, "olx.png", 250 + 150 * i, 270)
    put(s, "ocxksd.png", 320, 50, scale=0.7)
    put(s, "gamesl.png" if win else "gamesb.png", 400, 400)
    if win:
        put(s, "oxygd.png", 480, 50, scale=0.7)
        put(s, "gold.png", 345, 154)
        w = digits(s, "560", "numh.png", 19, 22, 370, 164, 0, 1)
        w2 = digits(s, ":", "numh.png", 19, 22, 380 + w + 50, 164, 0, 1)
        digits(s, "100", "numh.png", 19, 22, 380 + w + 50 + w2 + 10, 164, 0, 1)
    put(s, "gkpz.png", 150, H - 33)
    digits(s, "1", "numdj.png", 19, 17, 115, H - 26)
    digits(s, "12", "numdj.png", 19, 17, 148, H - 18, 0, 0.5)
    for t, (x, y) in (("金币关卡冷却中，点", (670, 75)), ("击下一关直接跳过金", (670, 50)), ("币关卡。", (690, 25))):
        label(s, t, 24, x, y, color=(27, 27, 27, 255))
    return s


def unlock():
    s = result(True)
    for r in range(8):
        for c in range(10):
            put(s, "zhedang.png", 100 * c, 62 * r, 0, 0)
    p = pic("ggts.png").copy()
    ph = p.size[1]
    t = S.text_image("小学", 24, fill=(146, 7, 134, 255), pad=0)
    p.alpha_composite(t, (112 - t.size[0] // 2, ph - 96 - t.size[1] // 2))
    t = S.text_image("恭喜您，小学章节已解锁！", 24, fill=(27, 27, 27, 255), pad=0)
    p.alpha_composite(t, (370 - t.size[0] // 2, ph - 90 - t.size[1] // 2))
    put(s, p, 400, 270)
    return s


def chapter_select():
    s = new()
    put(s, "background.jpg", 400, 240)
    pp = pic("pp.png")
    cw, ch = pp.size
    for i in range(5):
        card = Image.new("RGBA", pp.size, (0, 0, 0, 0))
        t = pic("roundtu%d.png" % i)
        card.alpha_composite(t, (int(cw / 2 - t.size[0] / 2), int(ch - (ch / 2 - 18) - t.size[1] / 2)))
        if i > 1:
            l = pic("suo.png")
            card.alpha_composite(l, (int(cw / 2 - 17 - l.size[0] / 2), int(ch - (ch / 2 - 3) - l.size[1] / 2)))
        put(s, card, i * 400, 240, scale=1.0 if i == 1 else 0.75)
    put(s, "fh.png", 5, H - 5, 0, 1)
    return s


def round_select():
    s = new()
    put(s, "roundbg.jpg", 400, 240)
    put(s, "fh.png", 5, H - 5, 0, 1)
    put(s, "rp1.png", 400, H, 0.5, 1)
    stars = [3, 2, 1, 0, 2, 0, 0]
    for i in range(3):
        for j in range(5):
            n = 5 * i + j + 1
            x0, y0 = 132 * j, 125 * i
            gold = n in (4, 8, 14)
            locked = n > 7
            put(s, "02.png" if locked else ("03.png" if gold else "01.png"), x0 + 80, H - (y0 + 85), 0, 1)
            if locked:
                put(s, "rsuo.png", x0 + 90, H - (y0 + 95), 0, 1)
                for k in range(3):
                    put(s, "rx.png", x0 + 70 + 40 * k, H - (y0 + 155), 0, 1)
            else:
                if gold:
                    l = pic("rload.png")
                    put(s, l.crop((0, 0, l.size[0], l.size[1] // 2)), x0 + 129, H - (y0 + 135) + l.size[1] / 4)
                digits(s, str(n), "numgk.png", 56, 66, x0 + 130, H - (y0 + 130), 0.5, 0.5)
                for k in range(3):
                    put(s, "rhx.png" if k < stars[n - 1] else "rx.png", x0 + 70 + 40 * k, H - (y0 + 155), 0, 1)
    return s


def shop():
    s = new()
    put(s, "bj0.jpg", 400, 240)
    lh = pic("listitem2.png").size[1]
    put(s, "listitem2.png", 400, H - lh / 2, rot=180)
    put(s, "skuang.png", 430, 210)
    put(s, "goldk.png", W, H, 1, 1)
    digits(s, "560", "numh.png", 19, 22, W - 15, H - 16, 1, 1)
    put(s, "fh.png", 5, H - 5, 0, 1)
    put(s, "tssc.png", 53, H - 155)
    jnd = pic("jndr.png").rotate(180)
    for i in range(1, 5):
        put(s, jnd, 100 * i, H, 1, 0) if False else put(s, jnd, 100 * i + jnd.size[0] / 2, H - jnd.size[1] / 2)
        put(s, "gprop%d.png" % (i - 1), 100 * i + 45, H - 25)
        digits(s, "2", "numx.png", 18, 16, 100 * i + 20, H - 45, 0.5, 0.5)
    names = ["垃圾桶", "闹钟", "放大镜", "重置"]
    descs = ["清除画面中所有课本。", "增加游戏时间30秒。", "帮你立即找到一个目标。", "更换一次查找目标。"]
    prices = [50, 100, 80, 50]
    ox, oy = 124, 33 - 135
    for r in range(1, 5):
        k = r - 1
        sep = (-4, 125 * r + 160) if r < 4 else (-4, 660)
        py = 116 * r - 65 if r < 4 else 405
        by = 116 * r - 83 if r < 4 else 387
        gy = 116 * r - 30 if r < 4 else 440
        pry = 116 * r - 39 if r < 4 else 431
        dy = 116 * r - 85 if r < 4 else 385
        ny = 116 * r - 35 if r < 4 else 435
        if not (33 <= oy + py <= 383):
            continue
        put(s, "stiao.png", ox + sep[0], oy + sep[1], 0, 1)
        put(s, "p_prop%d.png" % r, ox + 80, oy + py)
        put(s, "p_goumaid.png", ox + 460, oy + by)
        put(s, "gold.png", ox + 424, oy + gy)
        digits(s, str(prices[k]), "numdj.png", 19, 17, ox + 442, oy + pry)
        label(s, descs[k], 20, ox + 150, oy + dy, (27, 27, 27, 255), 0, 0.5)
        label(s, names[k], 20, ox + 150, oy + ny, (27, 27, 27, 255), 0, 0.5)
    return s


def skills():
    s = new()
    put(s, "bj0.jpg", 400, 240)
    put(s, "jdb.png", W / 2 + 39, H / 2)
    put(s, "jrwjn.png", 220, H - 55)
    put(s, "fh.png", 5, H - 5, 0, 1)
    put(s, "goldk.png", W - 27, H - 20, 1, 1)
    digits(s, "5600", "numh.png", 19, 22, W - 39, H - 36, 1, 1)
    names = ["上自习", "幸运星", "记笔记", "偏理科", "考霸", "学习计划", "大胆子", "好人缘", "小聪明", "积极份子", "学霸"]
    ox, oy = 107, 33 - 1024
    for k in range(11):
        y = 125 * k
        if not (0 <= oy + y + 60 <= 400):
            continue
        if k >= 1:
            put(s, "jxian.png", ox + 10, oy + y + 40, 0, 1)
        put(s, "jtb%d.png" % k, ox + 70, oy + y + 60)
        for j in range(5):
            put(s, "rhx.png" if j < 2 else "rx.png", ox + 140 + 38 * j, oy + y + 40)
        put(s, "jsjd.png", ox + 570, oy + y + 65)
        label(s, names[k], 24, ox + 215, oy + y + 90, (27, 27, 27, 255))
        label(s, "增加关卡的整体", 22, ox + 320, oy + y + 95, (27, 27, 27, 255), 0, 0.5)
        label(s, "时间。", 22, ox + 320, oy + y + 60, (27, 27, 27, 255), 0, 0.5)
        label(s, "升级所需：", 22, ox + 320, oy + y + 25, (27, 27, 27, 255), 0, 0.5)
        digits(s, "2700", "numx.png", 18, 16, ox + 425, oy + y + 23, 0, 0.5)
    return s


def daily():
    s = new()
    put(s, "bj0.jpg", 400, 240)
    put(s, "dltitle.png", W / 2, H, 0.5, 1)
    put(s, "fh.png", 5, H - 50, 0, 1)
    amounts = [50, 50, 100, 100, 150, 150, 0]
    today = 3
    for d in range(1, 8):
        i = d - 1
        x = 102 * i + 95
        tile = pic("dlban.png").copy()
        tw, th = tile.size

        def tput(img, px, py):
            if isinstance(img, str):
                img = pic(img)
            tile.alpha_composite(img, (int(px - img.size[0] / 2), int(th - py - img.size[1] / 2)))
        if d == 7:
            tput("wen.png", tw / 2, 70)
        else:
            tput("goldd.png", tw / 2, th / 2 - 15)
            tput("dlzban.png", tw / 2, 40)
        num = Image.new("RGBA", (23, 23))
        num.alpha_composite(pic("num.png").crop((23 * d, 0, 23 * d + 23, 23)))
        tput(num, tw / 2 - 2, 182)
        if d <= 6:
            txt = ":%d" % amounts[i]
            a = pic("numdl.png")
            im = Image.new("RGBA", (17 * len(txt), 20))
            for j, c in enumerate(txt):
                kk = "0123456789:".index(c)
                im.alpha_composite(a.crop((17 * kk, 0, 17 * kk + 17, 20)), (17 * j, 0))
            tput(im, tw / 2, 40)
        put(s, tile, x, 210)
        if d < today:
            put(s, "duigou.png", x, 210)
        if d > today:
            put(s, "dlbanh.png", x, 210)
    label(s, "连续登录3天，获得100金币！", 22, W / 2, H / 2 + 60, (27, 27, 27, 255))
    return s


def help_screen(p=0):
    s = new()
    put(s, "bj0.jpg", 400, 240)
    put(s, "helpzi%d.png" % p, W / 2, H, 0.5, 1)
    put(s, "help%d.png" % p, W / 2, H / 2 - 35)
    if p > 0:
        put(s, "helpan.png", 2, H / 2, 0, 0.5)
    if p < 4:
        put(s, pic("helpan.png").transpose(Image.FLIP_LEFT_RIGHT), W - 2, H / 2, 1, 0.5)
    put(s, "fh.png", 5, H - 5, 0, 1)
    return s


def about():
    s = new()
    put(s, "bj0.jpg", 400, 240)
    put(s, "aboutzi.png", 400, H, 0.5, 1)
    put(s, "aboutban.png", 400, 245)
    for t, y in (("游戏名称：火眼金睛", 350), ("游戏类型：休闲益智", 300), ("邮箱：", 200)):
        label(s, t, 24, 150, y, (255, 0, 0, 255), 0, 0.5)
    put(s, "fh.png", 5, H - 5, 0, 1)
    return s


def main():
    load_sheets()
    shots = {
        "main_menu": main_menu(), "hud": hud(), "notice": notice(), "pause": pause(),
        "exit_confirm": exit_confirm(), "result_win": result(True), "result_lose": result(False),
        "unlock": unlock(), "chapter_select": chapter_select(), "round_select": round_select(),
        "shop": shop(), "skills": skills(), "daily": daily(), "about": about(),
    }
    for p in range(5):
        shots["help%d" % p] = help_screen(p)
    for k, v in shots.items():
        v.convert("RGB").save(S.out_path("screen_%s.png" % k))
    print("wrote %d mock-ups" % len(shots))


if __name__ == "__main__" and "--particles" not in sys.argv:
    main()


def particle_frame(plist_name, seconds, seed=1):
    """A rough simulation of a particle effect, sampled after `seconds`."""
    import math
    import random
    with open(S.asset_path(plist_name), "rb") as f:
        c = plistlib.load(f)
    tex = Image.open(S.asset_path(c["textureFileName"])).convert("RGBA")
    rng = random.Random(seed)
    var = lambda v, d: v + d * rng.uniform(-1, 1)
    parts = []
    step = 1 / 60
    t = 0.0
    emit = 0.0
    while t < seconds:
        if c["duration"] < 0 or t < c["duration"]:
            emit += c["emissionRate"] * step
            while emit >= 1 and len(parts) < c["maxParticles"]:
                emit -= 1
                a = math.radians(var(c["angle"], c["angleVariance"]))
                sp = var(c["speed"], c["speedVariance"])
                life = max(0.05, var(c["particleLifespan"], c["particleLifespanVariance"]))
                col = [max(0, min(1, var(c["startColor" + k], c["startColorVariance" + k])))
                       for k in ("Red", "Green", "Blue", "Alpha")]
                parts.append({"x": var(0, c["sourcePositionVariancex"]),
                              "y": var(0, c["sourcePositionVariancey"]),
                              "vx": sp * math.cos(a), "vy": sp * math.sin(a), "age": 0.0,
                              "life": life, "c": col,
                              "s0": max(1, var(c["startParticleSize"], c["startParticleSizeVariance"]))})
        for p in parts:
            p["vx"] += c["gravityx"] * step
            p["vy"] += c["gravityy"] * step
            p["x"] += p["vx"] * step
            p["y"] += p["vy"] * step
            p["age"] += step
        parts = [p for p in parts if p["age"] < p["life"]]
        t += step
    img = Image.new("RGBA", (300, 300), (40, 34, 30, 255))
    add = Image.new("RGBA", (300, 300), (0, 0, 0, 0))
    for p in parts:
        k = p["age"] / p["life"]
        size = int(p["s0"] + (c["finishParticleSize"] - p["s0"]) * k)
        if size < 1:
            continue
        col = [p["c"][i] + (c["finishColor" + n] - p["c"][i]) * k
               for i, n in enumerate(("Red", "Green", "Blue", "Alpha"))]
        t2 = tex.resize((size, size), Image.LANCZOS)
        r, g, b, a = t2.split()
        t2 = Image.merge("RGBA", [r.point(lambda v: int(v * col[0])), g.point(lambda v: int(v * col[1])),
                                  b.point(lambda v: int(v * col[2])), a.point(lambda v: int(v * col[3]))])
        add.alpha_composite(t2, (int(150 + p["x"] - size / 2), int(150 - p["y"] - size / 2)))
    img.alpha_composite(add)
    return img


def particles():
    shots = []
    for name, t in (("shendengjiazai.plist", 3), ("fadajing.plist", 3), ("xiaochu.plist", 0.3),
                    ("jiafen.plist", 0.4), ("penshe.plist", 0.5), ("xingxingpaiji.plist", 0.25),
                    ("yanhuanbaozha.plist", 0.35), ("lingqu.plist", 0.45)):
        shots.append(particle_frame(name, t))
    sheet = Image.new("RGBA", (4 * 300, 2 * 300))
    for i, im in enumerate(shots):
        sheet.paste(im, ((i % 4) * 300, (i // 4) * 300))
    sheet.convert("RGB").save(S.out_path("particles_sim.png"))


if __name__ == "__main__" and "--particles" in sys.argv:
    particles()
