#!/usr/bin/env python3
"""Content check: every file and frame the game asks for is in assets/, and the
item data keeps the rules the readers and the round logic rely on.

usage: check_content.py ASSETS_DIR

Standard library only, so it runs with any python3. Prints what it measured
and every problem found; exits 1 when there is a problem.

Checked:
- the eight sprite sheets parse, their textures exist and are at most
  2048 x 2048, every frame lies inside its texture, frame names are unique
  across the sheets, and every frame the game names is in its sheet;
- the single images (backgrounds, main-menu buttons, chapter pictures, round
  cards, cool-down covers) exist, with the sizes their screens need;
- every digit atlas is exactly 11 glyphs wide at its glyph size;
- the particle descriptions carry the emitter keys and their textures;
- the 17 sounds exist in their formats; the music loop lasts at least 30 s;
- the bundled font and the notices;
- the master table and the layouts keep the readers' rules (line feeds, commas,
  fields of at most 9 characters, multiples of three), every category code is
  101..186, every slot type 0..14 and, when a layout uses it, has kinds;
- every placed item lies inside its 580-point panel and between the HUD's
  bars, whichever kind of its slot type is drawn (real picture sizes);
- no placed item is buried under the items drawn over it;
- gold layouts hold enough type-4 slots for 40 coins;
- a simulation of rounds, built and played the way the game does it, can
  always draw a target;
- every kind that carries a category carries the ones a player takes to follow
  from it (implications.py), but for the exceptions the table names, and every
  exception named is still needed.
"""

import math
import os
import plistlib
import random
import re
import struct
import sys

sys.dont_write_bytecode = True  # the suite runs it in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import implications  # noqa: E402
import itemtable  # noqa: E402

W, H = 800, 480
PANEL_W = 580
MAX_SHEET = 2048

# Frames each sheet must hold (beyond the item pictures, checked from the data).
SHEET_FRAMES = {
    "anniu": ["fh.png", "jinengd.png", "shopd.png", "ocxksd.png", "oxygd.png",
              "p_fanhuid.png", "p_kaishid.png", "p_jinengd.png", "p_tuichud.png",
              "p_goumaid.png", "p_goumaia.png", "queding.png", "quxiao.png",
              "shop.png", "pause.png", "jsjd.png", "jsja.png", "tssc.png", "tssca.png",
              "helpan.png", "dlban.png"] + ["gprop%d.png" % i for i in range(4)],
    "jineng": ["zhedang.png", "querenkuang.png", "exitGame.png", "backMenu.png",
               "jdb.png", "jrwjn.png", "jxian.png", "rx.png", "rhx.png"]
              + ["jtb%d.png" % k for k in range(11)],
    "ui": ["gold.png", "goldd.png", "goldk.png", "jnd.png", "jndr.png", "listitem1.png",
           "listitem2.png", "skuang.png", "stiao.png", "gkpz.png", "ggts.png"]
          + ["p_prop%d.png" % k for k in range(1, 5)],
    "menu": ["rsuo.png"] + ["roundzi%d.png" % i for i in range(5)]
            + ["rp%d.png" % i for i in range(1, 4)],
    "menu1": ["pp.png", "rload.png", "dltitle.png", "dlbanh.png", "dlzban.png",
              "duigou.png", "wen.png", "tsban.png", "dltsban.png"],
    "menu3": ["help%d.png" % i for i in range(5)] + ["helpzi%d.png" % i for i in range(5)]
             + ["aboutzi.png", "aboutban.png"],
    "gameplay": ["error.png", "keben.png", "xinzi.png", "xinzi2.png", "xinshou.png",
                 "qipao.png", "time.png", "timeover.png", "rdb.png", "rdbw.png",
                 "numd.png", "naozhong.png", "jin.png", "miao.png", "miaoh.png",
                 "gameover.png", "gamesl.png", "gamesb.png", "ohx.png", "olx.png",
                 "p_kuang.png", "p_wupind.png"],
    "wupin": ["800.png", "900.png"],
}

# Single image files: name -> required (w, h), or None when any size fits.
IMAGES = {
    "bj0.jpg": (W, H), "fm.jpg": (W, H), "background.jpg": (W, H),
    "roundbg.jpg": (W, H), "gameoverbg.jpg": (W, H),
    "ks.png": None, "bangz.png": None, "gy.png": None, "tc.png": None,
    "yk.png": None, "yg.png": None, "suo.png": None,
    "01.png": None, "02.png": None, "03.png": None,
}
IMAGES.update({"roundtu%d.png" % i: None for i in range(5)})
# The cool-down cover is cut to (0, 44 - h, 44, h): it must be 44 x 44.
IMAGES.update({"gproph%d.png" % i: (44, 44) for i in range(4)})

# Digit atlases: ten digits and one more glyph, equal width.
ATLASES = {
    "numh.png": (19, 22), "numx.png": (18, 16), "numwp.png": (17, 16),
    "numtime.png": (12, 19), "numgole.png": (20, 26), "numcf.png": (20, 26),
    "numdj.png": (19, 17), "numgk.png": (56, 66), "num.png": (23, 23),
    "numdl.png": (17, 20),
}

PARTICLES = ["shendengjiazai.plist", "fadajing.plist", "jiafen.plist", "penshe.plist",
             "xiaochu.plist", "xingxingpaiji.plist", "yanhuanbaozha.plist", "lingqu.plist"]
PARTICLE_KEYS = ["maxParticles", "duration", "emitterType", "particleLifespan",
                 "startParticleSize", "startColorRed", "startColorAlpha",
                 "finishColorAlpha", "blendFuncSource", "blendFuncDestination"]

SOUNDS = ["music_game_bg_2.mp3", "buyc.ogg", "buys.ogg", "click.ogg", "dtrue.ogg",
          "dfalse.ogg", "wancheng.ogg", "deng_book.ogg", "deng_jinbi.ogg",
          "deng_time1.ogg", "deng_time2.ogg", "music_monster_aoteman.mp3",
          "unbited.ogg", "star.ogg", "daojishi.ogg", "skillup.ogg", "meiri.ogg"]
MUSIC = "music_game_bg_2.mp3"

OTHER_FILES = ["fonts/wqy-microhei.ttc", "NOTICE", "README.md"]

LAYOUT_FILES = list(range(0, 7)) + [8, 9] + list(range(11, 16))
GOLD_FILES = [8, 9]
LAMP_SLOT = 4
LAMP, COIN = 800, 900
CATEGORY_COUNT = 86
MAX_BURIED = 0.8  # largest share of an item's box that items drawn over it may cover


class Report:
    def __init__(self):
        self.problems = []
        self.notes = []

    def bad(self, text):
        self.problems.append(text)

    def note(self, text):
        self.notes.append(text)


# --------------------------------------------------------------------------
# Files

def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def jpeg_size(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\xff\xd8":
        return None
    i = 2
    while i + 9 < len(data):
        if data[i] != 0xFF:
            return None
        marker = data[i + 1]
        if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
            i += 2
            continue
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[i + 5:i + 9])
            return w, h
        i += 2 + length
    return None


def image_size(path):
    return jpeg_size(path) if path.endswith(".jpg") else png_size(path)


MP3_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}
MP3_BITRATES_V1 = [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320]
MP3_BITRATES_V2 = [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]


def mp3_seconds(path):
    """Length of an MPEG layer III stream by walking its frame headers."""
    with open(path, "rb") as f:
        data = f.read()
    i = 0
    if data[:3] == b"ID3" and len(data) >= 10:
        size = ((data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) | \
               ((data[8] & 0x7F) << 7) | (data[9] & 0x7F)
        i = 10 + size
    seconds, frames = 0.0, 0
    while i + 4 <= len(data):
        b1, b2, b3 = data[i + 1], data[i + 2], data[i + 3]
        if data[i] != 0xFF or (b1 & 0xE0) != 0xE0:
            i += 1
            continue
        version, layer = (b1 >> 3) & 3, (b1 >> 1) & 3
        br_idx, sr_idx, padding = b2 >> 4, (b2 >> 2) & 3, (b2 >> 1) & 1
        if version == 1 or layer != 1 or br_idx in (0, 15) or sr_idx == 3:
            i += 1
            continue
        rate = MP3_RATES[version][sr_idx]
        if version == 3:
            bitrate = MP3_BITRATES_V1[br_idx] * 1000
            length, samples = 144 * bitrate // rate + padding, 1152
        else:
            bitrate = MP3_BITRATES_V2[br_idx] * 1000
            length, samples = 72 * bitrate // rate + padding, 576
        seconds += samples / rate
        frames += 1
        i += length
    return seconds if frames else None


def check_files(assets, rep):
    for name, size in sorted(IMAGES.items()):
        path = os.path.join(assets, name)
        if not os.path.isfile(path):
            rep.bad("missing image %s" % name)
            continue
        got = image_size(path)
        if got is None:
            rep.bad("%s is not a readable %s" % (name, name.rsplit(".", 1)[1].upper()))
        elif size and tuple(got) != size:
            rep.bad("%s is %dx%d, needs %dx%d" % (name, got[0], got[1], size[0], size[1]))
        elif max(got) > MAX_SHEET:
            rep.bad("%s is larger than %d" % (name, MAX_SHEET))
    for name, (gw, gh) in sorted(ATLASES.items()):
        path = os.path.join(assets, name)
        if not os.path.isfile(path):
            rep.bad("missing digit atlas %s" % name)
            continue
        got = png_size(path)
        if got != (11 * gw, gh):
            rep.bad("digit atlas %s is %s, needs %dx%d (11 glyphs of %dx%d)"
                    % (name, "%dx%d" % got if got else "not a PNG", 11 * gw, gh, gw, gh))
    for name in SOUNDS:
        path = os.path.join(assets, name)
        if not os.path.isfile(path):
            rep.bad("missing sound %s" % name)
            continue
        with open(path, "rb") as f:
            head = f.read(4)
        if name.endswith(".ogg") and head != b"OggS":
            rep.bad("%s is not an Ogg file" % name)
        if name.endswith(".mp3"):
            secs = mp3_seconds(path)
            if secs is None:
                rep.bad("%s is not an MP3 file" % name)
            elif name == MUSIC:
                rep.note("music loop: %.1f s" % secs)
                if secs < 30:
                    rep.bad("%s lasts %.1f s, the loop needs at least 30 s" % (name, secs))
    for name in OTHER_FILES:
        if not os.path.isfile(os.path.join(assets, name)):
            rep.bad("missing %s" % name)
    for name in PARTICLES:
        path = os.path.join(assets, name)
        if not os.path.isfile(path):
            rep.bad("missing particle description %s" % name)
            continue
        try:
            with open(path, "rb") as f:
                p = plistlib.load(f)
        except Exception as e:  # noqa: BLE001 - any parse failure is a problem
            rep.bad("%s does not parse: %s" % (name, e))
            continue
        missing = [k for k in PARTICLE_KEYS if k not in p]
        if missing:
            rep.bad("%s lacks %s" % (name, ", ".join(missing)))
        tex = p.get("textureFileName", "")
        if not p.get("textureImageData") and not (
                tex and os.path.isfile(os.path.join(assets, tex))):
            rep.bad("%s: texture %r not found" % (name, tex))


# --------------------------------------------------------------------------
# Sheets

RECT = re.compile(r"^\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\}$")


def load_sheets(assets, rep):
    """name -> {frame name: (w, h) as drawn}"""
    sheets = {}
    owner = {}
    for sheet in sorted(SHEET_FRAMES):
        path = os.path.join(assets, sheet + ".plist")
        if not os.path.isfile(path):
            rep.bad("missing sheet %s.plist" % sheet)
            continue
        try:
            with open(path, "rb") as f:
                p = plistlib.load(f)
            frames = p["frames"]
            meta = p["metadata"]
        except Exception as e:  # noqa: BLE001
            rep.bad("sheet %s.plist does not parse: %s" % (sheet, e))
            continue
        tex = meta.get("textureFileName", "")
        tex_path = os.path.join(assets, tex)
        tex_size = png_size(tex_path) if os.path.isfile(tex_path) else None
        if tex_size is None:
            rep.bad("sheet %s: texture %r missing or not a PNG" % (sheet, tex))
        elif max(tex_size) > MAX_SHEET:
            rep.bad("sheet %s: texture %dx%d is larger than %d"
                    % (sheet, tex_size[0], tex_size[1], MAX_SHEET))
        sizes = {}
        for name, fr in frames.items():
            m = RECT.match(str(fr.get("frame", "")).replace(" ", ""))
            if not m:
                rep.bad("sheet %s: frame %s has no rectangle" % (sheet, name))
                continue
            x, y, w, h = map(int, m.groups())
            rotated = bool(fr.get("rotated", False))
            tw, th = (h, w) if rotated else (w, h)
            if tex_size and (x < 0 or y < 0 or x + tw > tex_size[0] or y + th > tex_size[1]):
                rep.bad("sheet %s: frame %s lies outside the texture" % (sheet, name))
            sizes[name] = (w, h)
            if name in owner:
                rep.bad("frame %s is in both %s and %s" % (name, owner[name], sheet))
            owner[name] = sheet
        for name in SHEET_FRAMES[sheet]:
            if name not in sizes:
                rep.bad("sheet %s lacks frame %s" % (sheet, name))
        sheets[sheet] = sizes
    return sheets


# --------------------------------------------------------------------------
# Data files

def read_fields(data, name, rep, per_line=True):
    """Split a data file into its lines of integer fields, checking the format:
    every field ends with a comma, at most 9 characters, digits only."""
    lines = []
    if data and not data.endswith(b"\n"):
        rep.bad("%s does not end with a line feed" % name)
    for no, raw in enumerate(data.split(b"\n")[:-1] if data.endswith(b"\n")
                             else data.split(b"\n"), 1):
        line = raw[:-1] if raw.endswith(b"\r") else raw
        if line and not line.endswith(b","):
            rep.bad("%s line %d: text after the last comma" % (name, no))
            continue
        fields = line.split(b",")[:-1] if line else []
        vals = []
        for fld in fields:
            if len(fld) > 9:
                rep.bad("%s line %d: field %r longer than 9 characters" % (name, no, fld))
            if not re.fullmatch(rb"-?\d+", fld):
                rep.bad("%s line %d: field %r is not a decimal integer" % (name, no, fld))
                vals.append(0)
            else:
                vals.append(int(fld))
        if per_line and not vals:
            rep.bad("%s line %d: empty line (a kind with no slot type)" % (name, no))
        lines.append(vals)
    return lines


def load_master(assets, rep):
    path = os.path.join(assets, "zongbiao.txt")
    if not os.path.isfile(path):
        rep.bad("missing zongbiao.txt")
        return []
    with open(path, "rb") as f:
        data = f.read()
    kinds = []
    for j, vals in enumerate(read_fields(data, "zongbiao.txt", rep, True)):
        if not vals:
            kinds.append((None, []))
            continue
        slot, cats = vals[0], vals[1:]
        if not 0 <= slot <= 14:
            rep.bad("zongbiao.txt kind %d: slot type %d outside 0..14" % (j, slot))
        for c in cats:
            if not 101 <= c <= 186:
                rep.bad("zongbiao.txt kind %d: category code %d outside 101..186" % (j, c))
        kinds.append((slot, [c - 101 for c in cats if 101 <= c <= 186]))
    if len(kinds) + 101 > LAMP:
        rep.bad("zongbiao.txt has %d kinds: frame numbers would reach 800.png" % len(kinds))
    return kinds


def load_layouts(assets, rep):
    layouts = {}
    for n in LAYOUT_FILES:
        name = "shuju_%d.txt" % n
        path = os.path.join(assets, name)
        if not os.path.isfile(path):
            rep.bad("missing %s" % name)
            continue
        with open(path, "rb") as f:
            data = f.read()
        # Line feeds are ignored wherever they stand: a flat run of fields.
        flat = data.replace(b"\n", b"")
        if flat and not flat.endswith(b","):
            rep.bad("%s: text after the last comma" % name)
        vals = []
        for fld in flat.split(b",")[:-1]:
            if len(fld) > 9:
                rep.bad("%s: field %r longer than 9 characters" % (name, fld))
            if not re.fullmatch(rb"\s*-?\d+", fld):
                rep.bad("%s: field %r is not a decimal integer" % (name, fld))
                vals.append(0)
            else:
                vals.append(int(fld))
        if len(vals) % 3:
            rep.bad("%s has %d fields, not a multiple of three" % (name, len(vals)))
        slots = [tuple(vals[i:i + 3]) for i in range(0, len(vals) - len(vals) % 3, 3)]
        for t, _, _ in slots:
            if not 0 <= t <= 14:
                rep.bad("%s: slot type %d outside 0..14" % (name, t))
        if not slots:
            rep.bad("%s holds no slot" % name)
        layouts[n] = slots
    return layouts


def covered(box, others):
    """Share of box (x, y, w, h) inside the union of the other boxes, sampled
    on a 10 x 10 grid."""
    x, y, w, h = box
    if not w or not h:
        return 0.0
    hits = 0
    for i in range(10):
        for j in range(10):
            px, py = x + (i + 0.5) * w / 10, y + (j + 0.5) * h / 10
            if any(o[0] <= px <= o[0] + o[2] and o[1] <= py <= o[1] + o[2] for o in others):
                hits += 1
    return hits / 100.0


def check_data(kinds, layouts, sheets, rep):
    type_lists = [[] for _ in range(15)]
    for j, (slot, _) in enumerate(kinds):
        if slot is not None and 0 <= slot <= 14:
            type_lists[slot].append(j)
    items = sheets.get("wupin", {})
    for j in range(len(kinds)):
        if "%d.png" % (j + 101) not in items:
            rep.bad("wupin sheet lacks frame %d.png for kind %d" % (j + 101, j))
    counts = [0] * CATEGORY_COUNT
    for _, cats in kinds:
        for c in cats:
            counts[c] += 1
    for c, k in enumerate(counts):
        if k < 2:
            rep.bad("category %d (code %d) has %d kinds" % (c, c + 101, k))
    rep.note("%d item kinds; kinds per category %d..%d; kinds per slot type %s"
             % (len(kinds), min(counts), max(counts), [len(x) for x in type_lists]))

    # The bars' heights come from the UI sheet; without it, the heights the
    # layouts were made for.
    ui = sheets.get("ui", {})
    top_h = ui.get("listitem1.png", (0, 64))[1]
    bottom_h = ui.get("listitem2.png", (0, 56))[1]
    top, bottom = H - top_h, bottom_h
    rep.note("items must lie between y = %d and y = %d (the HUD bars)" % (bottom, top))
    for n, slots in sorted(layouts.items()):
        name = "shuju_%d.txt" % n
        for i, (t, x, y) in enumerate(slots):
            if not 0 <= t <= 14:
                continue
            if not type_lists[t]:
                rep.bad("%s slot %d: slot type %d has no kinds" % (name, i, t))
                continue
            frames = ["%d.png" % (j + 101) for j in type_lists[t]]
            if t == LAMP_SLOT:
                frames += ["%d.png" % LAMP, "%d.png" % COIN]
            worst = []
            for fr in frames:
                if fr not in items:
                    continue
                w, h = items[fr]
                if x < 0 or x + w > PANEL_W or y + 60 > top or y + 60 - h < bottom:
                    worst.append("%s (%dx%d)" % (fr, w, h))
            if worst:
                rep.bad("%s slot %d (type %d at %d,%d): %s would leave the panel or "
                        "cross a bar" % (name, i, t, x, y, ", ".join(worst[:3])))
    # A slot's box: left edge x, top edge y + 60, as big as the largest
    # picture of its slot type. The file order is the drawing order (later on
    # top) and the order a tap examines items (earlier first).
    type_box = {}
    for t in range(15):
        sizes = [items["%d.png" % (j + 101)] for j in type_lists[t] if "%d.png" % (j + 101) in items]
        if sizes:
            type_box[t] = (max(w for w, _ in sizes), max(h for _, h in sizes))
    for n, slots in sorted(layouts.items()):
        boxes = []
        for t, x, y in slots:
            w, h = type_box.get(t, (0, 0))
            boxes.append((x, y + 60 - h, w, h))
        hidden = [covered(b, boxes[i + 1:]) for i, b in enumerate(boxes)]
        trap = [covered(b, boxes[:i]) for i, b in enumerate(boxes)]
        if boxes:
            rep.note("shuju_%d.txt: %d slots; share of a box under earlier boxes %.2f, "
                     "covered by later ones %.2f (worst %.2f)"
                     % (n, len(boxes), sum(trap) / len(boxes), sum(hidden) / len(boxes),
                        max(hidden)))
        if n in GOLD_FILES:
            # A tap examines earlier items first and a wrong one ends a gold
            # round's tap: no other item may lie under a coin slot's box.
            for i, (t, _, _) in enumerate(slots):
                others = [b for k, b in enumerate(boxes[:i]) if slots[k][0] != LAMP_SLOT]
                if t == LAMP_SLOT and covered(boxes[i], others) > 0:
                    rep.bad("shuju_%d.txt slot %d: a tap on this coin can meet another "
                            "item first" % (n, i))
        for i, hshare in enumerate(hidden):
            if hshare > MAX_BURIED:
                rep.bad("shuju_%d.txt slot %d is buried: %.0f%% of its box lies under "
                        "items drawn over it" % (n, i, 100 * hshare))
    for n in GOLD_FILES:
        if n in layouts:
            lamp_slots = sum(1 for s in layouts[n] if s[0] == LAMP_SLOT)
            rep.note("shuju_%d.txt: %d slots, %d of type 4" % (n, len(layouts[n]), lamp_slots))
    gold = [sum(1 for s in layouts[n] if s[0] == LAMP_SLOT) for n in GOLD_FILES if n in layouts]
    if gold:
        # Worst case: all four panels use the layout with the fewest type-4
        # slots; each such slot is a coin with probability 0.6.
        n = 4 * min(gold)
        p40 = sum(math.comb(n, k) * 0.6 ** k * 0.4 ** (n - k) for k in range(40, n + 1))
        rep.note("gold round: at least %d type-4 slots, %.1f coins expected, "
                 "P(>= 40 coins) = %.4f" % (n, 0.6 * n, p40))
        if p40 < 0.99:
            rep.bad("gold layouts: 40 coins are on the picture only with probability %.3f" % p40)
        if n > 110:
            rep.bad("gold layouts: %d type-4 slots make 40 coins too easy" % n)
    for n, slots in sorted(layouts.items()):
        if n not in GOLD_FILES and not any(s[0] == LAMP_SLOT for s in slots):
            rep.bad("shuju_%d.txt has no type-4 slot, so no magic lamp" % n)
    return type_lists


# --------------------------------------------------------------------------
# Categories that follow from others

def category_indices(name):
    """Every index with this name: "衣服" is two categories, and a kind of
    clothing must carry both for either target to take it."""
    return [i for i, n in enumerate(itemtable.CATEGORIES) if n == name]


def kind_names(kinds, rep):
    """The kinds' names from items.tsv, when it is the table zongbiao.txt was
    made from; "kind J" otherwise."""
    fallback = ["kind %d" % j for j in range(len(kinds))]
    if not os.path.isfile(itemtable.TABLE):
        return fallback
    table = itemtable.load_kinds()
    if [(k.slot, [c - 101 for c in k.cats]) for k in table] != [tuple(k) for k in kinds]:
        rep.bad("zongbiao.txt is not the table items.tsv makes: run tools/assets/generate")
        return fallback
    return ["%d %s" % (k.frame, k.name) for k in table]


def check_implications(kinds, names, rep, table=implications.IMPLICATIONS):
    """kinds: (slot type, category indices) per kind; names: how to name each
    kind, its items.tsv name after its frame number ("688 电扇")."""
    plain = [n.split(" ", 1)[-1] for n in names]
    broken = 0
    for narrow, wide, exceptions in table:
        narrow_idx, wide_idx = category_indices(narrow), category_indices(wide)
        if not narrow_idx or not wide_idx:
            rep.bad("implication %s -> %s names an unknown category" % (narrow, wide))
            continue
        for name in exceptions:
            if name not in plain:
                rep.bad("implication %s -> %s: the exception %s is no kind"
                        % (narrow, wide, name))
        for j, (_, cats) in enumerate(kinds):
            if not any(c in cats for c in narrow_idx):
                continue
            carries = all(c in cats for c in wide_idx)
            excepted = plain[j] in exceptions
            if not carries and not excepted:
                broken += 1
                rep.bad("%s carries %s but not %s" % (names[j], narrow, wide))
            elif carries and excepted:
                rep.bad("implication %s -> %s: %s carries %s, its exception is not needed"
                        % (narrow, wide, names[j], wide))
    rep.note("%d implications between categories, %d exceptions, %d kinds breaking one"
             % (len(table), sum(len(e) for _, _, e in table), broken))


# --------------------------------------------------------------------------
# Simulation of rounds

class Rng:
    """r: a 31-bit integer / 2^31 in single precision, so r can be 1."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def r(self):
        v = self.rng.getrandbits(31) / 2147483648.0
        return struct.unpack("f", struct.pack("f", v))[0]


# (label, file range for the panels, slots, targets to complete or None for
# endless, count min, count max, gold)
ROUND_KINDS = [
    ("chapter 1 rounds 1-10", list(range(11, 16)), 1, 2, 1, 2),
    ("chapter 1 rounds 11-15", list(range(0, 7)), 2, 2, 1, 3),
    ("chapter 2", list(range(0, 7)), 3, 4, 1, 4),
    ("chapter 3", list(range(0, 7)), 3, 5, 1, 5),
    ("challenge", list(range(0, 7)), 3, None, 1, 5),
]


class Picture:
    def __init__(self, kinds, type_lists, layouts, files, rng, challenge, lamp_bonus):
        self.kinds, self.type_lists, self.rng = kinds, type_lists, rng
        self.challenge, self.lamp_bonus = challenge, lamp_bonus
        self.num = [0] * CATEGORY_COUNT
        self.items = []  # [slot type, kind]
        for _ in range(4):
            # The file choice of the game: (int)(k r) + base, one above the range with r = 1.
            f = files[min(int(rng.r() * len(files)), len(files) - 1)]
            for t, _, _ in layouts[f]:
                kind = self.draw(t)
                if t == LAMP_SLOT and int(100 * rng.r()) < 20 + lamp_bonus:
                    kind = LAMP
                self.place(t, kind)

    def draw(self, t):
        lst = self.type_lists[t]
        return lst[int(self.rng.r() * (len(lst) - 1))]

    def place(self, t, kind):
        self.items.append([t, kind])
        if kind != LAMP:
            for c in self.kinds[kind][1]:
                self.num[c] += 1

    def collect(self, i):
        t, kind = self.items[i]
        if kind != LAMP:
            for c in self.kinds[kind][1]:
                self.num[c] -= 1
        new = self.draw(t)
        if t == LAMP_SLOT and self.challenge and int(100 * self.rng.r()) < 20 + self.lamp_bonus:
            new = LAMP
        self.items[i] = [t, new]
        if new != LAMP:
            for c in self.kinds[new][1]:
                self.num[c] += 1


def candidates(pic, slots, s, count):
    held = {slots[c][0] for c in range(len(slots)) if c != s}
    return [k for k in range(CATEGORY_COUNT) if pic.num[k] >= count and k not in held]


def simulate(kinds, type_lists, layouts, rep, rounds=120):
    if not all(f in layouts for kind in ROUND_KINDS for f in kind[1]) or not kinds:
        rep.bad("simulation skipped: layouts or master table missing")
        return
    used = {t for slots in layouts.values() for t, _, _ in slots}
    if any(not 0 <= t <= 14 or not type_lists[t] for t in used):
        rep.bad("simulation skipped: a layout uses a slot type without kinds")
        return
    rng = Rng(20240601)
    for label, files, nslots, quota, cmin, cmax in ROUND_KINDS:
        failures = draws = 0
        fewest = None
        items_total = 0
        for rnd in range(rounds):
            lamp_bonus = 5 * (rnd % 2)  # skill 2 at level 0 or 5
            pic = Picture(kinds, type_lists, layouts, files, rng, quota is None, lamp_bonus)
            items_total += sum(1 for it in pic.items if it[1] != LAMP)
            slots = [[-1, 0] for _ in range(3)]

            def draw_target(s, biggest=False):
                nonlocal failures, draws, fewest
                count = cmin + cmax if biggest else int(cmin + rng.r() * cmax)
                cands = candidates(pic, slots, s, count)
                draws += 1
                fewest = len(cands) if fewest is None else min(fewest, len(cands))
                if not cands:
                    failures += 1
                    slots[s] = [-1, -1]
                    return
                slots[s] = [cands[int(rng.r() * (len(cands) - 1))], count]

            shown = 0
            for s in range(nslots):
                # Every fourth round asks the largest count, the r = 1 case.
                draw_target(s, biggest=(rnd % 4 == 0))
                shown += 1
            done = 0
            steps = 0
            while steps < (60 if quota is None else 40):
                steps += 1
                open_slots = [s for s in range(nslots) if slots[s][1] > 0]
                if not open_slots:
                    break
                s = open_slots[int(rng.r() * len(open_slots))]
                cat = slots[s][0]
                choices = [i for i, (_, k) in enumerate(pic.items)
                           if k != LAMP and cat in kinds[k][1]]
                if not choices:
                    failures += 1
                    break
                i = choices[int(rng.r() * len(choices))]
                for k in range(nslots):
                    if slots[k][1] > 0 and slots[k][0] in kinds[pic.items[i][1]][1]:
                        slots[k][1] -= 1
                pic.collect(i)
                if rng.r() < 0.05:  # the reset prop draws every open slot again
                    for k in range(nslots):
                        count = int(cmin + rng.r() * (cmax - 1))
                        cands = candidates(pic, slots, k, count)
                        draws += 1
                        fewest = min(fewest, len(cands))
                        if slots[k][1] > 0:
                            if not cands:
                                failures += 1
                            else:
                                slots[k] = [cands[int(rng.r() * (len(cands) - 1))], count]
                for k in range(nslots):
                    if slots[k][1] == 0:
                        done += 1
                        if quota is None or shown < quota:
                            draw_target(k, biggest=(rng.r() < 0.1))
                            shown += 1
                        else:
                            slots[k][1] = -1
                if quota is not None and done >= quota:
                    break
        rep.note("simulated %s: %d rounds, %.0f items per picture, %d targets drawn, "
                 "fewest candidate categories %d, failures %d"
                 % (label, rounds, items_total / rounds, draws, fewest or 0, failures))
        if failures:
            rep.bad("simulated %s: %d of %d target draws found no category"
                    % (label, failures, draws))


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().split("\n\n")[1])
        return 2
    assets = argv[1]
    rep = Report()
    check_files(assets, rep)
    sheets = load_sheets(assets, rep)
    kinds = load_master(assets, rep)
    layouts = load_layouts(assets, rep)
    type_lists = check_data(kinds, layouts, sheets, rep)
    check_implications(kinds, kind_names(kinds, rep), rep)
    simulate(kinds, type_lists, layouts, rep)
    for n in rep.notes:
        print("  " + n)
    if rep.problems:
        print("content check: %d problem(s)" % len(rep.problems))
        for p in rep.problems:
            print("  - " + p)
        return 1
    print("content check: all files, frames and data files are in order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
