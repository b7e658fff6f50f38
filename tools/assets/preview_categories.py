#!/usr/bin/python3
"""Contact sheets of the categories: for each one, its kinds side by side at their size
in the game, and below them the kinds most likely to be missing from it, to review.

usage: preview_categories.py [CATEGORY NAME OR INDEX ...]   (all 86 when none given)

Not part of the generator: it reads the item sheet already made (assets/wupin.*) and
items.tsv, and writes tools/assets/out/categories/NN_NAME.png. The likely missing
kinds are the ones whose name shares a character with the category's, the ones in a
category whose name does or that lies much inside this one (the share is shown), the
copies of a member's picture, and the kinds whose other categories are most like a
member's (像, with the likeness).
"""

import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import itemtable  # noqa: E402
import preview_picture  # noqa: E402
import sheetlib  # noqa: E402

CELL_W, CELL_H, LABEL_H = 112, 104, 30
COLUMNS = 10
DESK = (196, 170, 132)          # about the play background's wood
CANDIDATE_DESK = (150, 160, 178)
# Characters of category names too common to relate two names.
COMMON_CHARS = set("的东西子形具器用品物发工")
MAX_CANDIDATES = 30


def members_of(kinds):
    members = [set() for _ in itemtable.CATEGORIES]
    for j, k in enumerate(kinds):
        for code in k.cats:
            members[code - 101].add(j)
    return members


def likely_missing(c, kinds, members):
    """Kinds outside category c, most likely first, with why each is listed."""
    name_chars = set(itemtable.CATEGORIES[c]) - COMMON_CHARS
    stems = {kinds[j].stem for j in members[c]}
    why = {}
    for d, inside in enumerate(members):
        if d == c or not inside or itemtable.CATEGORIES[d] == itemtable.CATEGORIES[c]:
            continue
        share = len(inside & members[c]) / len(inside)
        related = name_chars & set(itemtable.CATEGORIES[d])
        if share >= 0.3 or related:
            for j in inside - members[c]:
                why.setdefault(j, "%s %.0f%%" % (itemtable.CATEGORIES[d], 100 * share))
    closeness = {}
    for j, k in enumerate(kinds):
        if j in members[c]:
            continue
        if name_chars & set(k.name):
            why.setdefault(j, "名")
        if k.stem in stems:
            why.setdefault(j, "同图")
        # The kinds whose other categories are most like a member's.
        mine = set(k.cats)
        closeness[j] = max((len(mine & set(kinds[m].cats)) / len(mine | set(kinds[m].cats))
                            for m in members[c]), default=0)
        if closeness[j] >= 0.5:
            why.setdefault(j, "像 %.1f" % closeness[j])
    order = sorted(why, key=lambda j: (why[j][0] in "像", -closeness[j], j))
    return [(j, why[j]) for j in order[:MAX_CANDIDATES]]


def cell(picture, label, sub, desk):
    img = Image.new("RGBA", (CELL_W, CELL_H + LABEL_H), desk + (255,))
    img.alpha_composite(picture, ((CELL_W - picture.size[0]) // 2,
                                  (CELL_H - picture.size[1]) // 2))
    sheetlib.draw_text(img, (CELL_W // 2, CELL_H + 7), label, 12, fill=(20, 20, 20, 255))
    if sub:
        sheetlib.draw_text(img, (CELL_W // 2, CELL_H + 21), sub, 11, fill=(60, 20, 20, 255))
    return img


def grid(cells):
    rows = (len(cells) + COLUMNS - 1) // COLUMNS
    out = Image.new("RGBA", (COLUMNS * CELL_W, max(rows, 1) * (CELL_H + LABEL_H)),
                    (40, 40, 48, 255))
    for i, c in enumerate(cells):
        out.alpha_composite(c, ((i % COLUMNS) * CELL_W, (i // COLUMNS) * (CELL_H + LABEL_H)))
    return out


def category_sheet(c, kinds, members, pictures):
    def picture(j):
        return pictures["%d.png" % kinds[j].frame]

    top = grid([cell(picture(j), "%d %s" % (kinds[j].frame, kinds[j].name), None, DESK)
                for j in sorted(members[c])])
    missing = likely_missing(c, kinds, members)
    bottom = grid([cell(picture(j), "%d %s" % (kinds[j].frame, kinds[j].name), why,
                        CANDIDATE_DESK) for j, why in missing])
    title_h = 34
    out = Image.new("RGBA", (top.size[0], title_h * 2 + top.size[1] + bottom.size[1]),
                    (40, 40, 48, 255))
    sheetlib.draw_text(out, (8, title_h // 2), "%d %s: %d kinds" % (
        c, itemtable.CATEGORIES[c], len(members[c])), 20, anchor="lm")
    out.alpha_composite(top, (0, title_h))
    y = title_h + top.size[1]
    sheetlib.draw_text(out, (8, y + title_h // 2), "likely missing", 18, anchor="lm",
                       fill=(200, 210, 230, 255))
    out.alpha_composite(bottom, (0, y + title_h))
    ImageDraw.Draw(out).line((0, y, out.size[0], y), fill=(255, 255, 255, 255), width=2)
    return out


def main(argv):
    kinds = itemtable.load_kinds()
    members = members_of(kinds)
    pictures = preview_picture.frames(sheetlib.ASSETS)
    wanted = range(len(itemtable.CATEGORIES))
    if argv:
        wanted = [int(a) if a.isdigit() else itemtable.CATEGORIES.index(a) for a in argv]
    for c in wanted:
        sheet = category_sheet(c, kinds, members, pictures)
        path = sheetlib.out_path("categories", "%02d_%s.png" % (c, itemtable.CATEGORIES[c]))
        sheet.convert("RGB").save(path)
        print(path)


if __name__ == "__main__":
    main(sys.argv[1:])
