"""Interface sheets: anniu, jineng, ui, menu, menu1, menu3, gameplay.

Every frame the screens ask for, sized for where the screens put it (800 x 480
design points), drawn in points at each picture scale (artkit). Writes assets/<sheet>.png/.plist and a
contact sheet per sheet into tools/assets/out/.
"""

import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageDraw, ImageFilter, ImageChops

import artkit as A
import sheetlib as S

PROPS = [("1f5d1", "垃圾桶"), ("23f0", "闹钟"), ("1f50d", "放大镜"), ("1f504", "重置")]
SKILL_ICONS = ["1f4d6", "1f31f", "1f4dd", "1f9ea", "1f4af", "1f4c5", "1f981", "1f91d",
               "1f4a1", "1f64b", "1f393"]
SKILL_SCHEMES = ["blue", "red", "teal", "purple", "red", "green", "orange", "pink",
                 "blue", "teal", "purple"]

NAVY = ((58, 96, 170), (30, 58, 120), (14, 30, 70), (10, 24, 60))
NAVY_LIGHT = ((84, 130, 210), (44, 80, 150), (16, 34, 80), (12, 28, 70))


def dark_plate(w, h, r=10, alpha=200):
    """A dark translucent plate with a light rim, for numbers and names over art."""
    img = A.masked(A.solid(w, h, (255, 236, 170, 230)), A.rrect_mask(w, h, r))
    img.alpha_composite(A.masked(A.vgradient(w, h, (34, 52, 96), (18, 28, 60)),
                                 A.rrect_mask(w, h, r, 2)))
    body = img.getchannel("A").point(lambda a: min(a, alpha) if a > 0 else 0)
    rim = A.rrect_mask(w, h, r).point(lambda a: a)
    inner = A.rrect_mask(w, h, r, 2)
    a = ImageChops.add(ImageChops.subtract(rim, inner), ImageChops.multiply(inner, A.new_mask(w, h, alpha)))
    img.putalpha(a)
    return img


def bar(w, h, gold_edge="bottom"):
    img = A.vgradient(w, h, (66, 132, 214), (30, 78, 160))
    d = A.draw(img)
    # subtle diagonal stripes
    stripe = A.canvas(w, h)
    sd = A.draw(stripe)
    for x in range(-h, w + h, 22):
        sd.polygon([(x, 0), (x + 10, 0), (x + 10 - h, h), (x - h, h)], fill=(255, 255, 255, 14))
    img.alpha_composite(stripe)
    if gold_edge == "bottom":
        d.rectangle([0, h - 4, w, h - 1], fill=(255, 206, 72, 255))
        d.rectangle([0, h - 4, w, h - 4], fill=(255, 240, 170, 255))
        d.rectangle([0, 0, w, 1], fill=(120, 180, 255, 255))
    else:
        d.rectangle([0, 0, w, 3], fill=(255, 206, 72, 255))
        d.rectangle([0, 3, w, 3], fill=(170, 110, 20, 255))
        d.rectangle([0, h - 2, w, h - 1], fill=(20, 50, 110, 255))
    return img


# --------------------------------------------------------------------------
# UI sheet

def ui_frames():
    f = {}
    f["gold.png"] = A.emoji("1fa99", 32)
    f["goldd.png"] = A.fit(A.emoji("1f4b0", 64), 72, 60)
    # top bar: target slots on top, the time-bar trough along the bottom 20 rows
    top = bar(800, 64, "none")
    d = A.draw(top)
    trough = A.masked(A.vgradient(800, 22, (12, 20, 40), (30, 44, 76)), A.rrect_mask(800, 22, 6))
    A.put(top, trough, (0, 42))
    d.rectangle([0, 62, 800, 63], fill=(255, 206, 72, 255))
    f["listitem1.png"] = top
    f["listitem2.png"] = bar(800, 56, "top")
    gk = dark_plate(180, 58, 16, 190)
    A.paste_center(gk, A.emoji("1fa99", 40), 30, 29)
    f["goldk.png"] = gk
    f["jnd.png"] = prop_plate(socket=(40, 31), badge=(70, 11))
    # The shop's bar of owned props hangs from the top of the screen: the same plate turned
    # half round (the shop draws it rotated by 180 degrees with its corner at (100 i, 480)),
    # square where it meets the screen's edge, its socket under the prop picture drawn at
    # (100 i + 45, 455) and its badge under the count at (100 i + 20, 435).
    f["jndr.png"] = prop_plate(socket=(53, 31), badge=(78, 11), square_bottom=True)
    f["skuang.png"] = A.panel(620, 380, 22)
    # The shop's row separator. The shop hangs it by its top edge 125 points apart while its
    # rows are 116 apart, so no single line falls between rows from every copy. It carries two:
    # 62 points below the top edge, which from the three lower copies falls between rows 2
    # and 3, between rows 3 and 4 and above row 4 (the top copy's lies above the list); and
    # 551 points below it, which from the top copy falls between rows 1 and 2 (the other
    # copies' lie under row 1, out of the list).
    st = A.canvas(600, 555)
    sd = A.draw(st)
    for y in (61, 550):
        for x in range(0, 600, 12):
            sd.rounded_rectangle([x, y, x + 5, y + 1], radius=1, fill=(200, 160, 110, 150))
    f["stiao.png"] = st
    # result plate: chapter and round numbers on the top line (the screen puts them
    # there), with what they mean written small underneath
    gp = dark_plate(180, 56, 14, 200)
    badge = A.masked(A.solid(40, 40, (255, 206, 72)), A.ellipse_mask(40, 40))
    badge.alpha_composite(A.masked(A.solid(40, 40, (196, 60, 40)), A.ellipse_mask(40, 40, 3)))
    A.put(gp, badge, (8, 8))
    A.paste_center(gp, A.emoji("1f6a9", 26), 28, 28)
    A.text(gp, (81, 12), "-", 22, A.WHITE, stroke=2, stroke_fill=(20, 20, 40, 255))
    A.text(gp, (65, 42), "章", 16, (255, 230, 140, 255), stroke=2, stroke_fill=(60, 30, 0, 255))
    A.text(gp, (107, 42), "关", 16, (255, 230, 140, 255), stroke=2, stroke_fill=(60, 30, 0, 255))
    f["gkpz.png"] = gp
    # chapter unlock panel: a badge for the chapter name on the left, the message on the right
    gg = A.panel(540, 190, 24)
    badge = A.shape_box(150, 110, 55, "purple", border=3, kind="ellipse")
    badge = A.masked(A.solid(150, 110, (255, 240, 255)), A.ellipse_mask(150, 110))
    badge.alpha_composite(A.masked(A.solid(150, 110, (240, 210, 240)), A.ellipse_mask(150, 110, 4)))
    A.put(gg, badge, (112 - 75, 190 - 96 - 55))
    A.paste_center(gg, A.emoji("1f389", 44), 112 - 58, 190 - 96 - 48)
    A.paste_center(gg, A.emoji("1f389", 44).transpose(Image.FLIP_LEFT_RIGHT), 112 + 58, 190 - 96 - 48)
    A.text(gg, (370, 40), "新章节开启", 26, (255, 255, 255, 255), stroke=3, stroke_fill=(146, 7, 134, 255))
    f["ggts.png"] = gg
    for k, (code, name) in enumerate(PROPS):
        f["p_prop%d.png" % (k + 1)] = prop_picture(code, name)
    return f


def prop_plate(socket, badge, square_bottom=False):
    """The plate of a prop button: a socket for the button and a red disc for its count,
    centred at the given points (pixels from the top left)."""
    w, h = 98, 56
    shape = A.rrect_mask(w, h, 14)
    inner = A.rrect_mask(w, h, 14, 2)
    if square_bottom:
        # the edge that meets the screen's: square corners, no rim along it
        shape.paste(255, A.box(0, h // 2, w, h))
        inner.paste(255, A.box(2, h // 2, w - 2, h))
    plate = A.masked(A.vgradient(w, h, (120, 176, 240), (52, 104, 190)), shape)
    plate.alpha_composite(A.masked(A.solid(w, h, (255, 255, 255, 60)), shape).crop(A.box(0, 0, w, 3)), (0, 0))
    edge = A.solid(w, h, (20, 46, 110))
    edge.putalpha(ImageChops.subtract(shape, inner))
    plate.alpha_composite(edge)
    sx, sy = socket
    A.put(plate, A.masked(A.solid(48, 48, (16, 34, 84, 140)), A.ellipse_mask(48, 48)),
          (sx - 24, sy - 24))
    bx, by = badge
    disc = A.masked(A.solid(26, 22, (200, 40, 40, 255)), A.rrect_mask(26, 22, 11))
    disc.alpha_composite(A.masked(A.solid(26, 22, (240, 80, 70, 255)), A.rrect_mask(26, 22, 11, 2)))
    A.put(plate, disc, (bx - 13, by - 11))
    return plate


def prop_picture(code, name):
    w, h = 110, 104
    img = A.canvas(w, h)
    disc = A.shape_box(74, 74, 37, "cream", border=3, kind="ellipse")
    A.put(img, disc, ((w - 74) // 2, 2))
    A.paste_center(img, A.emoji(code, 52), w / 2, 39)
    plate = A.shape_box(96, 28, 14, "orange", border=2)
    A.put(img, plate, ((w - 96) // 2, h - 30))
    A.text(img, (w / 2, h - 17), name, 18, A.WHITE, stroke=2, stroke_fill=(140, 60, 0, 255))
    return img


# --------------------------------------------------------------------------
# Button sheet

def back_glyph(img):
    w, h = A.size(img)
    m = A.polygon_mask(w, h, [(w * 0.24, h * 0.5), (w * 0.54, h * 0.22), (w * 0.54, h * 0.39),
                              (w * 0.78, h * 0.39), (w * 0.78, h * 0.61), (w * 0.54, h * 0.61),
                              (w * 0.54, h * 0.78)])
    ring = m.filter(A.grow_filter(5))
    img.alpha_composite(A.masked(A.solid(w, h, (140, 60, 0)), ring))
    img.alpha_composite(A.masked(A.solid(w, h, (255, 255, 255)), m))


def pause_glyph(img):
    w, h = A.size(img)
    pw, ph = img.size
    big = Image.new("L", (pw * 4, ph * 4), 0)
    d = ImageDraw.Draw(big)
    for x0 in (0.32, 0.56):
        d.rounded_rectangle([x0 * pw * 4, 0.28 * ph * 4, (x0 + 0.13) * pw * 4, 0.72 * ph * 4],
                            radius=pw * 0.05 * 4, fill=255)
    m = big.resize((pw, ph), Image.LANCZOS)
    ring = m.filter(A.grow_filter(5))
    img.alpha_composite(A.masked(A.solid(w, h, (16, 56, 130)), ring))
    img.alpha_composite(A.masked(A.solid(w, h, (255, 255, 255)), m))


def arrow_left(w, h):
    img = A.canvas(w, h)
    pts = [(4, h / 2), (w - 6, 6), (w - 6, h - 6)]
    m = A.polygon_mask(w, h, pts)
    m = m.filter(A.blur(0.5))
    edge = m.filter(A.grow_filter(5))
    img.alpha_composite(A.masked(A.solid(w, h, (158, 70, 8)), edge))
    inner = m.filter(A.shrink_filter(5))
    img.alpha_composite(A.masked(A.vgradient(w, h, (255, 210, 80), (245, 128, 24)), inner))
    hl = A.polygon_mask(w, h, [(16, h / 2 - 2), (w - 14, 16), (w - 14, h / 2 - 2)])
    img.alpha_composite(A.masked(A.solid(w, h, (255, 255, 255, 70)), hl))
    return img


def icon_tile(w, h, code, label, scheme):
    img = A.shape_box(w, h, 20, scheme, border=3)
    A.paste_center(img, A.emoji(code, int(h * 0.5)), w / 2, h * 0.4)
    A.text(img, (w / 2, h * 0.8), label, 20, A.WHITE, stroke=2,
           stroke_fill=A.SCHEMES[scheme][3] + (255,))
    return img


def vertical_tab(w, h, label, scheme):
    img = A.shape_box(w, h, 18, scheme, border=3)
    n = len(label)
    size = 30
    for i, ch in enumerate(label):
        y = h / 2 + (i - (n - 1) / 2) * (size + 4)
        A.text(img, (w / 2, y), ch, size, A.WHITE, stroke=3,
               stroke_fill=A.SCHEMES[scheme][3] + (255,))
    return img


def daily_tile():
    w, h = 96, 210
    img = A.panel(w, h, 16, "cream", border=4, inner_line=False)
    top = A.masked(A.vgradient(w, 44, (255, 130, 116), (222, 52, 52)), A.rrect_mask(w, 44, 12, 0))
    A.put(img, top.crop(A.box(0, 0, w - 8, 40)), (4, 4))
    # number glyphs (23 wide) sit centred at (w/2 - 2) at 182 from the bottom
    cy = h - 182
    A.text(img, (w / 2 - 2 - 11 - 12, cy), "第", 20, A.WHITE, stroke=2, stroke_fill=(120, 16, 16, 255))
    A.text(img, (w / 2 - 2 + 11 + 12, cy), "天", 20, A.WHITE, stroke=2, stroke_fill=(120, 16, 16, 255))
    return img


def anniu_frames():
    f = {}
    f["fh.png"] = A.shape_box(64, 56, 18, "orange", border=3)
    back_glyph(f["fh.png"])
    shop = A.shape_box(72, 58, 18, "orange", border=3)
    A.paste_center(shop, A.emoji("1f6d2", 40), 36, 29)
    f["shop.png"] = shop
    f["pause.png"] = A.shape_box(66, 56, 18, "blue", border=3)
    pause_glyph(f["pause.png"])
    for k, (code, _) in enumerate(PROPS):
        b = A.shape_box(44, 44, 22, "gold", border=2, kind="ellipse")
        A.paste_center(b, A.emoji(code, 30), 22, 22)
        f["gprop%d.png" % k] = b
    f["ocxksd.png"] = A.button(200, 76, "再来一次", "orange")
    f["oxygd.png"] = A.button(200, 76, "下一关", "green")
    f["jinengd.png"] = icon_tile(90, 90, "1f4da", "技能", "purple")
    f["shopd.png"] = icon_tile(90, 90, "1f6d2", "商店", "orange")
    f["p_fanhuid.png"] = A.button(170, 70, "继续游戏", "green")
    f["p_kaishid.png"] = A.button(170, 70, "重新开始", "orange")
    f["p_jinengd.png"] = A.button(170, 70, "技能升级", "purple")
    f["p_tuichud.png"] = A.button(170, 70, "退出关卡", "red")
    f["p_goumaid.png"] = A.button(130, 56, "购买", "green", icon="1fa99")
    f["p_goumaia.png"] = A.button(130, 56, "已满", "gray")
    f["queding.png"] = A.button(150, 60, "确定", "green")
    f["quxiao.png"] = A.button(150, 60, "取消", "red")
    f["tssca.png"] = vertical_tab(80, 150, "道具", "blue")
    f["tssc.png"] = vertical_tab(80, 150, "道具", "orange")
    f["jsjd.png"] = A.button(120, 56, "升级", "orange")
    f["jsja.png"] = A.button(120, 56, "已满级", "gray")
    f["helpan.png"] = arrow_left(56, 90)
    f["dlban.png"] = daily_tile()
    return f


# --------------------------------------------------------------------------
# Skills sheet

def text_picture(s, size, w, h, fill=(110, 50, 10, 255), stroke=0):
    img = A.canvas(w, h)
    A.text(img, (w / 2, h / 2), s, A.fit_size(s, w - 8, h - 6, size), fill, stroke=stroke,
           stroke_fill=A.WHITE, shadow=False)
    return img


def jineng_frames():
    f = {}
    f["zhedang.png"] = A.solid(100, 62, (0, 0, 0, 150))
    box = A.panel(396, 230, 24)
    A.put(box, A.ribbon(200, 50, "提示", "orange"), (98, 6))
    f["querenkuang.png"] = box
    f["exitGame.png"] = text_picture("确定要退出游戏吗？", 30, 360, 56)
    f["backMenu.png"] = text_picture("确定要返回主菜单吗？", 30, 360, 56)
    f["jdb.png"] = A.panel(690, 410, 26)
    f["jrwjn.png"] = A.ribbon(240, 64, "技能升级", "purple")
    # The skills list's rule. The list hangs it by its top edge 40 points above the bottom
    # of a row; the line is drawn 42 points below that edge, on the boundary between that row
    # and the one under it, clear of both rows' texts and icons.
    ln = A.canvas(640, 44)
    ld = A.draw(ln)
    for x in range(640):
        a = int(110 * min(1.0, x / 80.0, (639 - x) / 80.0))
        ld.point((x, 41), fill=(200, 160, 110, a))
        ld.point((x, 42), fill=(255, 255, 255, a))
    f["jxian.png"] = ln
    f["rx.png"] = A.star(34, 32, False)
    f["rhx.png"] = A.star(34, 32, True)
    for k, code in enumerate(SKILL_ICONS):
        b = A.shape_box(80, 80, 40, SKILL_SCHEMES[k], border=3, kind="ellipse")
        A.paste_center(b, A.emoji(code, 50), 40, 40)
        f["jtb%d.png" % k] = b
    return f


# --------------------------------------------------------------------------
# Menu sheets

CHAPTERS = ["大显身手", "幼儿园", "小学", "中学", "敬请期待"]
CHAPTER_SCHEMES = ["red", "pink", "green", "blue", "gray"]


def menu_frames():
    f = {}
    lock = A.canvas(80, 80)
    lock.alpha_composite(A.masked(A.solid(80, 80, (20, 20, 30, 130)), A.ellipse_mask(80, 80)))
    A.paste_center(lock, A.emoji("1f512", 56), 40, 40)
    f["rsuo.png"] = lock
    for i, name in enumerate(CHAPTERS):
        f["roundzi%d.png" % i] = A.label_pic(name, 40, A.WHITE, stroke=4,
                                              stroke_fill=A.SCHEMES[CHAPTER_SCHEMES[i]][3] + (255,))
    for c in (1, 2, 3):
        f["rp%d.png" % c] = A.ribbon(320, 70, CHAPTERS[c], CHAPTER_SCHEMES[c])
    return f


def menu1_frames():
    f = {}
    pp = A.canvas(360, 380)
    d = A.draw(pp)
    d.rounded_rectangle([0, 0, 359, 379], radius=30, outline=(255, 255, 255, 255), width=3)
    f["pp.png"] = pp
    load = A.canvas(92, 92)
    load.alpha_composite(A.masked(A.solid(92, 92, (20, 24, 40, 170)), A.ellipse_mask(92, 92)))
    f["rload.png"] = load
    f["dltitle.png"] = A.ribbon(440, 80, "每日登录奖励", "red")
    cover = A.masked(A.solid(96, 210, (40, 36, 60, 205)), A.rrect_mask(96, 210, 16))
    # the gift sits between the day's banner and the money bag the tile shows under the
    # cover (centred 90 points from the bottom, 60 high), not over the bag
    A.paste_center(cover, A.emoji("1f381", 36), 48, 66)
    f["dlbanh.png"] = cover
    f["dlzban.png"] = A.shape_box(86, 30, 15, "orange", border=2)
    f["duigou.png"] = A.check_mark(70, 60)
    f["wen.png"] = A.fit(A.emoji("2753", 64), 60, 64)
    # the plate of the notice a closed chapter or round card gives when tapped
    f["tsban.png"] = dark_plate(440, 56, 18, 240)
    # the plate the daily claim's message rises on: cream with a brown rim like the day tiles,
    # so the dark 22-point line reads over the tiles' banners and gifts it passes, lifted off
    # them by a soft shadow; wide enough for the longest message (day 7, three-digit gold)
    f["dltsban.png"] = A.shadowed(A.panel(360, 44, 22, "cream", border=3, inner_line=False),
                                  offset=(0, 2), blur=3, alpha=110)
    return f


# Each help page: caption, main picture, the steps it explains, a row of small pictures.
# A step is one sentence, given as the lines it is broken into; only its first line
# carries the step's number, the others sit indented under it.
HELP = [
    ("玩法说明", "1f440", [
        ("看屏幕上方的目标：", "要找的种类和数量。"),
        ("在画面中点出", "属于这个种类的物品，", "找齐就过关。"),
        ("剩余时间越多，星星越多！",)],
     ["1f34e", "1f34c", "1f347"]),
    ("拖动画面", "1f449", [
        ("画面很宽，", "按住它左右拖动，", "能看到更多物品。"),
        ("轻点物品才算选中，", "拖动时不会误点。"),
        ("点错要扣时间，看准再点！",)],
     ["1f448", "1f9f8", "1f449"]),
    ("神灯与课本", "1fa94", [
        ("点到神灯会有惊喜：", "金币、加时或减时。"),
        ("神灯也会掉出课本，", "挡住画面一段时间。"),
        ("用垃圾桶可以清除课本。",)],
     ["1fa94", "1f4d6", "1f5d1"]),
    ("道具介绍", "1f50d", [
        ("垃圾桶：清除所有课本",),
        ("闹钟：增加30秒时间",),
        ("放大镜：帮你找到目标",),
        ("重置：更换一次目标",),
        ("道具用完可去商店购买。",)],
     ["1f5d1", "23f0", "1f50d", "1f504"]),
    ("技能与金币关", "1f393", [
        ("用金币升级技能，", "时间更多、奖励更高。"),
        ("金币关卡只有15秒，", "快去狂点金币吧！"),
        ("玩过后要冷却20分钟。",)],
     ["1fa99", "1f393", "1fa99"]),
]

# The steps' text column on a help page: left edge, width, and the vertical rhythm.
HELP_TEXT_X, HELP_TEXT_W = 320, 300
HELP_LINE_PITCH = 36   # from one line of a step to the next
HELP_STEP_GAP = 16     # extra space between two steps
HELP_TEXT_CENTRE_Y = 180


def help_page(i):
    title, big, steps, row = HELP[i]
    w, h = 640, 360
    img = A.panel(w, h, 26)
    # illustration on the left: a soft disc with the main picture and a row of small ones
    disc = A.masked(A.solid(220, 220, (255, 226, 160)), A.ellipse_mask(220, 220))
    disc.alpha_composite(A.masked(A.solid(220, 220, (255, 240, 200)), A.ellipse_mask(220, 220, 8)))
    A.put(img, disc, (30, 30))
    A.paste_center(img, A.emoji(big, 130), 140, 130)
    n = len(row)
    for j, code in enumerate(row):
        x = 140 + (j - (n - 1) / 2) * 62
        A.paste_center(img, A.outline(A.emoji(code, 50), 3), x, 292)
    # numbered steps on the right, the block centred on the text column; one type size
    # for the whole page, the largest at which every line fits the column
    lines = [s for step in steps for s in step]
    size = min(A.fit_size(s, HELP_TEXT_W, 40, 24) for s in lines)
    height = (len(lines) - 1) * HELP_LINE_PITCH + (len(steps) - 1) * HELP_STEP_GAP
    y = HELP_TEXT_CENTRE_Y - height / 2
    for number, step in enumerate(steps, 1):
        dot = A.shape_box(30, 30, 15, "orange", border=2, kind="ellipse")
        A.put(img, dot, (280, int(y - 15)))
        A.text(img, (295, y), str(number), 18, A.WHITE, stroke=2, stroke_fill=(140, 60, 0, 255))
        for s in step:
            A.text(img, (HELP_TEXT_X, y), s, size, (70, 40, 20, 255), anchor="lm", shadow=False)
            y += HELP_LINE_PITCH
        y += HELP_STEP_GAP
    return img


def menu3_frames():
    f = {}
    for i in range(5):
        f["help%d.png" % i] = help_page(i)
        f["helpzi%d.png" % i] = A.ribbon(380, 66, HELP[i][0], "orange")
    # the about screen: its caption and the card its lines are written on
    f["aboutzi.png"] = A.ribbon(380, 66, "关于游戏", "orange")
    f["aboutban.png"] = A.panel(600, 300, 26)
    return f


# --------------------------------------------------------------------------
# Play sheet

def speech(w, h, lines, size, tail=None, scheme="cream", color=(90, 50, 20, 255)):
    """A speech bubble; tail = (x, y) point the tail reaches, outside the body."""
    body_h = h - (22 if tail else 0)
    img = A.canvas(w, h)
    m = A.rrect_mask(w, body_h, 18)
    full = A.new_mask(w, h)
    full.paste(m, (0, 0))
    if tail:
        tx, ty = tail
        t = A.polygon_mask(w, h, [(tx - 14, body_h - 6), (tx + 14, body_h - 6), (tx, ty)])
        full = ImageChops.lighter(full, t)
    edge = A.masked(A.solid(w, h, A.SCHEMES[scheme][2]), full)
    inner = A.new_mask(w, h)
    inner.paste(A.rrect_mask(w, body_h, 18, 3), (0, 0))
    if tail:
        t2 = A.polygon_mask(w, h, [(tx - 10, body_h - 8), (tx + 10, body_h - 8), (tx, ty - 5)])
        inner = ImageChops.lighter(inner, t2)
    img.alpha_composite(edge)
    img.alpha_composite(A.masked(A.vgradient(w, h, A.SCHEMES[scheme][0], A.SCHEMES[scheme][1]), inner))
    n = len(lines)
    for j, s in enumerate(lines):
        y = body_h / 2 + (j - (n - 1) / 2) * (size + 8)
        A.text(img, (w / 2, y), s, size, color, shadow=False)
    return img


def pointer_hand():
    """A hand whose fingertip sits at the top-left corner of the picture."""
    hand = A.emoji("1f446", 72).rotate(28, resample=Image.BICUBIC, expand=True)
    hand = A.outline(hand, 2)
    bbox = hand.getchannel("A").point(lambda a: 255 if a > 100 else 0).getbbox()
    hand = hand.crop(bbox)
    # find the topmost opaque pixel and move the canvas so it lands near (3, 3) points
    a = hand.getchannel("A")
    w, h = hand.size
    tip = None
    for y in range(h):
        for x in range(w):
            if a.getpixel((x, y)) > 128:
                tip = (x, y)
                break
        if tip:
            break
    three = A.px(3)
    out = Image.new("RGBA", (w + 2 * three, h + 2 * three), (0, 0, 0, 0))
    out.alpha_composite(hand, (three - tip[0] + three if tip[0] < three else three, three))
    if tip[0] > three:
        out = out.crop((tip[0], 0, out.size[0], out.size[1]))
    return out


def title_pic(s, scheme, w, h, size):
    img = A.canvas(w, h)
    top, bottom, edge, stroke = A.SCHEMES[scheme]
    A.text(img, (w / 2, h / 2), s, size, (255, 250, 220, 255), stroke=7, stroke_fill=stroke + (255,))
    return img


def gameplay_frames():
    f = {}
    f["error.png"] = A.outline(A.emoji("274c", 52), 2)
    book = A.canvas(340, 300)
    big = A.outline(A.emoji("1f4da", 280), 4)
    A.paste_center(book, big, 170, 140)
    A.put(book, A.ribbon(200, 56, "课本", "blue"), (70, 240))
    f["keben.png"] = book
    f["xinzi.png"] = speech(230, 130, ["看上方的目标，", "在画面里找到它，", "点一下试试！"], 20,
                            tail=(40, 128))
    f["xinzi2.png"] = speech(300, 110, ["点一下放大镜道具，", "它会帮你找到目标！"], 22,
                             tail=(-18 + 260 - 260 + 132, 108))
    f["xinshou.png"] = pointer_hand()
    f["qipao.png"] = speech(230, 80, ["没有课本需要清除！"], 20, tail=(40, 78))
    tb = A.masked(A.vgradient(800, 20, (180, 250, 110), (40, 170, 40)), A.rrect_mask(800, 20, 9))
    hl = A.masked(A.solid(800, 20, (255, 255, 255, 90)), A.rrect_mask(800, 20, 9, 3)).crop(A.box(0, 0, 800, 8))
    tb.alpha_composite(hl, (0, 0))
    f["time.png"] = tb
    glow = A.canvas(800, 240)
    a = A.new_mask(800, 240)
    k = S.SCALE
    gw, gh = a.size
    px = []
    for y in range(gh):
        for x in range(gw):
            ty = max(0.0, 1 - y / (120.0 * k)) ** 2
            tx = max(0.0, 1 - min(x, gw - 1 - x) / (90.0 * k)) ** 2 * max(0.0, 1 - y / (240.0 * k))
            px.append(int(210 * min(1.0, ty + tx)))
    a.putdata(px)
    glow = A.solid(800, 240, (255, 30, 20))
    glow.putalpha(a)
    f["timeover.png"] = glow
    rdb = dark_plate(166, 40, 12, 200)
    A.text(rdb, (40, 20), "关卡", 20, (255, 230, 140, 255), stroke=2, stroke_fill=(60, 30, 0, 255))
    A.text(rdb, (120, 19), "-", 22, A.WHITE, stroke=2, stroke_fill=(20, 20, 40, 255))
    f["rdb.png"] = rdb
    rdbw = dark_plate(166, 40, 12, 200)
    A.text(rdbw, (30, 20), "找到", 18, (255, 230, 140, 255), stroke=2, stroke_fill=(60, 30, 0, 255))
    A.text(rdbw, (116, 19), "/", 22, (255, 230, 140, 255), stroke=2, stroke_fill=(60, 30, 0, 255))
    f["rdbw.png"] = rdbw
    nd = dark_plate(176, 40, 12, 190)
    badge = A.shape_box(32, 32, 16, "orange", border=2, kind="ellipse")
    A.put(nd, badge, (19 - 16, 21 - 16))
    f["numd.png"] = nd
    f["naozhong.png"] = notice_panel()
    f["jin.png"] = A.outline(A.emoji("1fa99", 28), 2, (140, 76, 0))
    f["miao.png"] = A.label_pic("秒", 24, (255, 236, 90, 255), stroke=3, stroke_fill=(150, 70, 0, 255), pad=1)
    f["miaoh.png"] = A.label_pic("秒", 24, (255, 90, 80, 255), stroke=3, stroke_fill=(90, 0, 0, 255), pad=1)
    f["gameover.png"] = title_pic("挑战结束", "purple", 380, 96, 64)
    f["gamesl.png"] = title_pic("闯关成功", "orange", 420, 104, 72)
    f["gamesb.png"] = title_pic("闯关失败", "blue", 420, 104, 72)
    f["ohx.png"] = A.star(104, 100, False)
    f["olx.png"] = A.star(104, 100, True)
    pk = A.panel(540, 300, 26)
    rib = A.ribbon(260, 54, "道具补给", "orange")
    A.put(pk, rib, (140, 4))
    f["p_kuang.png"] = pk
    slot = A.masked(A.solid(120, 230, (200, 150, 90)), A.rrect_mask(120, 230, 16))
    slot.alpha_composite(A.masked(A.vgradient(120, 230, (255, 244, 214), (246, 222, 176)),
                                  A.rrect_mask(120, 230, 16, 3)))
    f["p_wupind.png"] = slot
    return f


def notice_panel():
    w, h = 380, 210
    img = A.panel(w, h, 26)
    band = A.shape_box(w - 40, 44, 22, "orange", border=2)
    A.put(img, band, (20, 10))
    A.text(img, (w / 2, 31), "找一找", 26, A.WHITE, stroke=3, stroke_fill=(140, 60, 0, 255))
    A.paste_center(img, A.outline(A.emoji("23f0", 56), 2), 40, 30)
    A.paste_center(img, A.outline(A.emoji("23f0", 56).transpose(Image.FLIP_LEFT_RIGHT), 2), w - 40, 30)
    return img


SHEETS = [
    ("anniu", anniu_frames),
    ("jineng", jineng_frames),
    ("ui", ui_frames),
    ("menu", menu_frames),
    ("menu1", menu1_frames),
    ("menu3", menu3_frames),
    ("gameplay", gameplay_frames),
]


def main():
    S.at_each_scale(draw_sheets)


def draw_sheets():
    for name, make in SHEETS:
        frames = make()
        S.write_sheet(name, frames)
        S.contact_sheet(name, frames, columns=4 if name != "menu3" else 2)
        print("%s: %d frames at %d pixels a point" % (name, len(frames), S.SCALE))


if __name__ == "__main__":
    main()
