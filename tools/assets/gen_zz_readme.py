"""Writes assets/README.md: every file, every frame of every sheet with its size,
and how to make them again. Runs last (the generators run in sorted order), so
it describes what the other generators have just written.
"""

import os
import plistlib
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image

import implications  # noqa: E402
import sheetlib as S

SHEETS = [
    ("wupin", "item sheet: the item pictures \"101.png\" onward, the magic lamp \"800.png\" "
              "and the gold coin \"900.png\" (table: tools/assets/items.tsv)"),
    ("anniu", "button sheet: every scaling button, the prop pictures, the daily tile"),
    ("jineng", "skills sheet: dimming tile, dialogs, skills panel, star marks, skill icons"),
    ("ui", "UI sheet: HUD bars, gold, prop plates and pictures, shop frame, result plates"),
    ("menu", "menu sheet: padlock, chapter captions, round-select titles"),
    ("menu1", "menu-1 sheet: chapter card frame, cool-down disc, daily-reward pieces"),
    ("menu3", "menu-3 sheet: the five help pages and their captions, the about screen's caption and card"),
    ("gameplay", "play sheet: marks, textbook, tutorial bubbles and pointer, time bar, "
                 "plates, notice panel, effect icons, titles, stars, pause frame"),
]

PICTURES = [
    ("bj0.jpg", "play background (a wooden desk); also behind pause, shop, skills, help, "
                "about and the daily reward"),
    ("fm.jpg", "main menu, with the game's name 火眼金睛"),
    ("background.jpg", "chapter select"),
    ("roundbg.jpg", "round select (an exercise book)"),
    ("gameoverbg.jpg", "round result"),
    ("ks.png", "main menu: start"), ("bangz.png", "main menu: help"),
    ("gy.png", "main menu: about"), ("tc.png", "main menu: exit"),
    ("yk.png", "main menu: music on"), ("yg.png", "main menu: music off"),
    ("roundtu0.png", "chapter card 0: 大显身手 (challenge)"),
    ("roundtu1.png", "chapter card 1: 幼儿园"), ("roundtu2.png", "chapter card 2: 小学"),
    ("roundtu3.png", "chapter card 3: 中学"), ("roundtu4.png", "chapter card 4: 敬请期待"),
    ("suo.png", "padlock over a locked chapter card"),
    ("01.png", "round card: open"), ("02.png", "round card: locked"),
    ("03.png", "round card: open gold round"),
    ("gproph0.png", "prop cool-down cover (44 x 44, cut from the bottom up)"),
    ("gproph1.png", "prop cool-down cover"), ("gproph2.png", "prop cool-down cover"),
    ("gproph3.png", "prop cool-down cover"),
    ("particle_glow.png", "particle texture: soft glow"),
    ("particle_star.png", "particle texture: four-pointed sparkle"),
    ("particle_dot.png", "particle texture: small dot"),
]

DIGITS = [
    ("numh.png", "gold numbers; the result's gold line", "+"),
    ("numx.png", "prop counts, HUD round and challenge numbers, skill prices", "×"),
    ("numwp.png", "target counts (slot and notice, \"name ×3\")", "×"),
    ("numtime.png", "the round clock", ":"),
    ("numgole.png", "floating gain (gold, seconds)", "+"),
    ("numcf.png", "floating loss (seconds)", "−"),
    ("numdj.png", "prices, result numbers", "×"),
    ("numgk.png", "round numbers of the round select", ":"),
    ("num.png", "daily-reward day number", ":"),
    ("numdl.png", "daily-reward amount", "+"),
]

PARTICLES = [
    ("shendengjiazai.plist", "endless warm glow under a magic lamp"),
    ("fadajing.plist", "endless sparkle over the item the magnifier found"),
    ("xiaochu.plist", "burst over a target slot drawn again (reset prop)"),
    ("jiafen.plist", "burst with a +30 s bonus"),
    ("penshe.plist", "confetti spray as the target notice leaves"),
    ("xingxingpaiji.plist", "burst where a result star lands"),
    ("yanhuanbaozha.plist", "one small firework (chapter unlock)"),
    ("lingqu.plist", "gold burst as the daily reward is claimed"),
]

SOUNDS = [
    ("music_game_bg_2.mp3", "background music, loops"), ("buyc.ogg", "purchase done"),
    ("buys.ogg", "purchase refused"), ("click.ogg", "button click"),
    ("dtrue.ogg", "right tap"), ("dfalse.ogg", "wrong tap"), ("wancheng.ogg", "completion"),
    ("deng_book.ogg", "lamp drops a textbook"), ("deng_jinbi.ogg", "lamp gives gold"),
    ("deng_time1.ogg", "lamp gives 10 s"), ("deng_time2.ogg", "lamp takes 10 s"),
    ("music_monster_aoteman.mp3", "round passed (jingle)"), ("unbited.ogg", "round lost"),
    ("star.ogg", "a result star lands"), ("daojishi.ogg", "countdown tick"),
    ("skillup.ogg", "skill upgraded"), ("meiri.ogg", "daily reward claimed"),
]


def frames_of(sheet):
    path = S.asset_path(sheet + ".plist")
    if not os.path.exists(path):
        return None, []
    with open(path, "rb") as f:
        pl = plistlib.load(f)
    size = pl["metadata"]["size"]
    out = []
    for name, v in pl["frames"].items():
        x, y, w, h = map(int, re.findall(r"-?\d+", v["frame"]))
        out.append((name, w, h))
    return size, out


def natural(name):
    m = re.match(r"^(\d+)\.png$", name)
    return (0, int(m.group(1)), "") if m else (1, 0, name)


def duration(name):
    r = subprocess.run(["soxi", "-D", S.asset_path(name)], capture_output=True, text=True)
    try:
        return "%.2f s" % float(r.stdout.strip())
    except ValueError:
        return "?"


def main():
    L = []
    L.append("# 火眼金睛 assets\n")
    L.append("Everything the game loads: sprite sheets, single pictures, digit atlases, "
             "particle effects, sounds, the font and the item data. All of it is made by "
             "the generator in `tools/assets/` and committed, so the game builds and runs "
             "without the generator's tools. Screens are 800 × 480 points and every picture "
             "here is drawn one pixel per point, so the sizes below are the sizes on screen.\n")
    L.append("## Two sizes\n")
    L.append("`2x/` holds every sheet, digit atlas and single picture again at twice the size "
             "(two pixels a point each way), under the same names: drawn by the same "
             "generator from the same sources (the drawing code works in points and each "
             "picture is drawn once per scale), each sheet packed from its usual frames' "
             "sizes so that every frame lies where its usual one does, its property list "
             "giving the frames in its own pixels. The game loads them where the screen has "
             "two or more pixels per point (a phone's browser, a high-density window; "
             "`--pictures 1|2` forces a set) and reads their frames in the same points, so "
             "nothing on the screen moves. The particle textures have no double-size copy. "
             "A double-size picture that the drawing's rounding made a pixel off twice its "
             "usual size is refitted to it (`generate` names them). Drawing code gives every "
             "size and position in points: with `artkit`'s helpers (`canvas`, `solid`, `put`, "
             "`draw`, `box`, `size`, `blur`, `px`), never PIL's pixels directly.\n")
    L.append("## Making them again\n")
    L.append("```\napt-get install python3-pil librsvg2-bin sox libsox-fmt-all lame nodejs npm "
             "fonts-wqy-microhei\ntools/assets/generate\n```\n")
    L.append("`generate` installs the Twemoji SVGs (`npm ci`, pinned by "
             "`tools/assets/package-lock.json`, into the git-ignored "
             "`tools/assets/node_modules/`) when they are missing, then runs every "
             "`tools/assets/gen_*.py` in sorted order with Debian's `/usr/bin/python3` "
             "(the interpreter python3-pil is built for). The same sources give the same "
             "bytes: PNGs are written without metadata, JPEGs with fixed settings, OGG with "
             "`sox -R`, MP3 with `lame` in constant bit rate and no tags. Contact sheets and "
             "screen mock-ups (`tools/assets/preview.py`) go to `tools/assets/out/`. The "
             "check `tools/assets/check_content.py assets` (run by `./scripts/test`) makes "
             "sure every file and frame the game asks for is here and the data files keep "
             "their rules.\n")
    L.append("PNGs whose decoded pixels reach 1 MiB (the large sheets) are written in bands "
             "of 64 rows: each band's deflate bytes end with a full flush and sit in an IDAT "
             "chunk of their own, and a private `baND` chunk before them gives the rows per "
             "band. Any PNG reader reads them as one stream; the game inflates the bands on "
             "several threads at once. `tools/assets/reencode_png.py` writes the committed "
             "PNGs again in this layout from their own rows, so their pixels stay the same "
             "(it needs no imaging library).\n")
    L.append("Licences and attributions: [NOTICE](NOTICE).\n")

    L.append("## Sprite sheets\n")
    L.append("Each sheet is one PNG (at most 2048 × 2048) and an XML property list in the "
             "layout common sprite-sheet packers write (format 2: `frames` with `frame`, "
             "`offset`, `rotated`, `sourceColorRect`, `sourceSize`; `metadata` with "
             "`format`, `textureFileName`, `size`). Frame names are unique across all "
             "eight sheets.\n")
    for sheet, what in SHEETS:
        size, frames = frames_of(sheet)
        if size is None:
            continue
        L.append("### %s.plist / %s.png (%s)\n" % (sheet, sheet, size.strip("{}").replace(",", " × ")))
        L.append(what[0].upper() + what[1:] + ".\n")
        if sheet == "wupin":
            nums = sorted(int(n[:-4]) for n, _, _ in frames if re.match(r"^\d+\.png$", n))
            items = [n for n in nums if n < 800]
            ws = [w for n, w, h in frames]
            hs = [h for n, w, h in frames]
            L.append("%d frames: \"%d.png\" … \"%d.png\" (%d item kinds), \"800.png\", "
                     "\"900.png\"; sizes from %d to %d points wide and %d to %d high. "
                     "The kinds, their names, categories and slot types are listed in "
                     "`tools/assets/items.tsv`.\n"
                     % (len(frames), items[0], items[-1], len(items), min(ws), max(ws),
                        min(hs), max(hs)))
            continue
        L.append("| frame | size |\n|---|---|")
        for name, w, h in sorted(frames, key=lambda f: natural(f[0])):
            L.append("| %s | %d × %d |" % (name, w, h))
        L.append("")

    L.append("## Single pictures\n")
    L.append("| file | size | what |\n|---|---|---|")
    for name, what in PICTURES:
        p = S.asset_path(name)
        if os.path.exists(p):
            w, h = Image.open(p).size
            L.append("| %s | %d × %d | %s |" % (name, w, h, what))
    L.append("")

    L.append("## Digit atlases\n")
    L.append("Eleven equal glyphs in one row: \"0\" to \"9\", then the glyph the game shows for "
             "the character \":\".\n")
    L.append("| file | glyph | used for | glyph for \":\" |\n|---|---|---|---|")
    for name, what, extra in DIGITS:
        p = S.asset_path(name)
        if os.path.exists(p):
            w, h = Image.open(p).size
            L.append("| %s | %d × %d | %s | %s |" % (name, w // 11, h, what, extra))
    L.append("")

    L.append("## Particle effects\n")
    L.append("Property lists with the particle-designer keys; textures are the "
             "`particle_*.png` files above, white so the effect's colours tint them.\n")
    L.append("| file | what |\n|---|---|")
    for name, what in PARTICLES:
        L.append("| %s | %s |" % (name, what))
    L.append("")

    L.append("## Sounds\n")
    L.append("Synthesised by `tools/assets/gen_sounds.py` (44.1 kHz mono).\n")
    L.append("| file | length | what |\n|---|---|---|")
    for name, what in SOUNDS:
        if os.path.exists(S.asset_path(name)):
            L.append("| %s | %s | %s |" % (name, duration(name), what))
    L.append("")

    L.append("## Item data\n")
    L.append("- `zongbiao.txt`: the master table, one line per item kind (frame number − 101): "
             "its slot type, then its category codes (category index + 101, so 101..186), each followed by a comma.")
    L.append("- `shuju_0.txt` … `shuju_6.txt` (ordinary rounds and the challenge), "
             "`shuju_8.txt`, `shuju_9.txt` (gold rounds), `shuju_11.txt` … `shuju_15.txt` "
             "(rounds 1 to 10 of chapter 1): the layouts of one 580-point panel, one slot per "
             "line (slot type, x, y; the item's left edge is x and its top edge y + 60).")
    L.append("- Made by `tools/assets/gen_data.py` from `tools/assets/items.tsv`.\n")

    L.append("### How a picture gets its categories\n")
    L.append("A target asks the player for things of a category, and the player can only go by "
             "what the pictures show, so each kind in `tools/assets/items.tsv` is reviewed by "
             "these rules:\n")
    L.append("- A picture carries a category when a player who sees only that picture, at its "
             "size in the game, would name it so: what the thing is, and the parts it plainly "
             "shows (hair drawn as a head of hair, a moustache, legs, wings, a tail, a floor "
             "lamp beside the sofa, the plate under a cake).")
    L.append("- What cannot be seen is not a category: sweetness belongs to sweets and "
             "desserts, not to fruit; a blue comet is not fire; a dragon drawn without wings "
             "does not fly.")
    L.append("- Pictures that show a thing or a part as plainly carry the same category: every "
             "person whose hair shows has 头发 (the spare copies of a kind included), a swan "
             "flies as a duck does, every weather picture with the sun or lightning gives light; "
             "a glass jar is no more a bottle (瓶子) than the honey pot is.")
    L.append("- A part too small to make out at the picture's size (the hair of the small "
             "full-length figures, the dot eyes of the people's faces) is left out; large "
             "drawn eyes (the smileys, the frog, the owl) count.")
    L.append("- A picture that reads as something else is replaced: the service bell read as a "
             "hard hat and is a plain bell now; the ballot box read as a toaster and is drawn "
             "anew (`tools/assets/svg/`), as is the trident, whose emblem read as a badge; the "
             "tanabata bamboo's paper strip read as a chili pepper and is left out. A picture "
             "no player names is dropped, its row taken by another kind of the same slot type "
             "so that the layouts stay as they are (the wind chime's, now a sari).")
    L.append("- A category a player takes to follow from another comes with it: a kind that "
             "carries the narrower category of the table below carries the wider one too, "
             "unless the table names it with the reason.")
    L.append("- `tools/assets/check_content.py` then checks the table (`tools/assets/"
             "implications.py`) and that every round can still be dealt its targets; "
             "`tools/assets/preview_categories.py` draws each category's kinds at their size "
             "in the game beside the kinds likeliest missing from it, for the review.\n")
    L.append("| narrower | wider | except |\n|---|---|---|")
    for narrow, wide, exceptions in implications.IMPLICATIONS:
        L.append("| %s | %s | %s |" % (narrow, wide, "; ".join(
            "%s (%s)" % item for item in exceptions.items())))
    L.append("")

    L.append("## Font\n")
    L.append("`fonts/wqy-microhei.ttc`: WenQuanYi Micro Hei, the font the game names "
             "\"微软雅黑\"; every text baked into the pictures uses it too. Licence: "
             "`fonts/LICENSE-wqy-microhei.txt`.\n")
    with open(S.asset_path("README.md"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(L))


if __name__ == "__main__":
    main()
