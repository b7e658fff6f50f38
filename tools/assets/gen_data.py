#!/usr/bin/python3
"""Item data files: the master table "zongbiao.txt" (from items.tsv) and the
panel layouts "shuju_N.txt".

A layout slot is (slot type, x, y): the item's left edge is x and its top edge
y + 60, in points within one 580-point panel. Every kind of a slot type fits a
SLOT_BOX[t] square, so each slot's box is kept inside the panel and between
the HUD's bars. Slots are scattered like a crowded desk: the big ones are
placed first, each at the best of a few random spots, the one that overlaps
least with what is already there, and the small ones fill the gaps. In the file
the small ones come first (see file_order), and no item is left buried.

Layouts:
  0..6    ordinary rounds and the challenge: dense, every size
  8, 9    gold rounds: many type-4 slots (each a gold coin 60 % of the time)
  11..15  rounds 1 to 10 of chapter 1: fewer, bigger items
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import itemtable  # noqa: E402
import sheetlib  # noqa: E402

PANEL_W = 580
# Items keep clear of the HUD: the top bar covers the screen above TOP, the
# bottom bar (prop buttons) the screen below BOTTOM.
TOP = 414
BOTTOM = 58
CANDIDATES = 40
MAX_BURIED = 0.7  # largest share of a box the boxes drawn over it may cover
GOLD = (8, 9)

# file number -> (seed, fill: summed box area / panel area, size bias, type-4 slots)
LAYOUTS = {
    0: (1000, 1.10, 0.0, 6), 1: (1001, 1.10, 0.0, 5), 2: (1002, 1.15, 0.0, 6),
    3: (1003, 1.05, 0.0, 5), 4: (1004, 1.15, 0.0, 6), 5: (1005, 1.10, 0.0, 5),
    6: (1006, 1.05, 0.0, 6),
    8: (1008, 1.00, 0.0, 24), 9: (1009, 1.00, 0.0, 25),
    11: (1011, 0.80, 1.5, 4), 12: (1012, 0.85, 1.5, 4), 13: (1013, 0.80, 1.5, 4),
    14: (1014, 0.85, 1.5, 4), 15: (1015, 0.80, 1.5, 4),
}


def master_table(kinds):
    lines = []
    for k in kinds:
        lines.append("".join("%d," % v for v in [k.slot] + k.cats) + "\n")
    return "".join(lines)


def type_weights(kinds, bias):
    """Weight of each slot type in a layout: its number of kinds (so every kind
    is about equally likely), times (box / 60) ** bias to favour big items."""
    counts = [0] * 15
    for k in kinds:
        counts[k.slot] += 1
    return [counts[t] * (itemtable.SLOT_BOX[t] / 60.0) ** bias for t in range(15)]


def pick_type(rng, weights):
    total = sum(weights)
    x = rng.random() * total
    for t, w in enumerate(weights):
        x -= w
        if x < 0:
            return t
    return len(weights) - 1


def overlap(a, b):
    w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
    h = min(a[1] + a[2], b[1] + b[2]) - max(a[1], b[1])
    return w * h if w > 0 and h > 0 else 0


def covered(box, others):
    """Fraction of box (x, bottom, edge) inside the union of the other boxes,
    measured on a 10 x 10 grid of sample points."""
    x, y, e = box[:3]
    hits = 0
    for i in range(10):
        for j in range(10):
            px, py = x + (i + 0.5) * e / 10, y + (j + 0.5) * e / 10
            if any(o[0] <= px <= o[0] + o[2] and o[1] <= py <= o[1] + o[2] for o in others):
                hits += 1
    return hits / 100.0


def file_order(placed, coins_first):
    """The order of the slots in the file, which is the order the game draws
    them (later on top) and examines them under a tap (earlier first): small
    boxes first, so a tap on an item lying over a smaller one rarely meets the
    smaller one's box first; in a gold layout the type-4 slots come before all,
    so a tap on a visible coin always reaches the coin."""
    def key(i):
        p = placed[i]
        return (not (coins_first and p[3] == itemtable.LAMP_SLOT), p[2], i)
    return [placed[i] for i in sorted(range(len(placed)), key=key)]


def layout(kinds, seed, fill, bias, lamp_slots, gold):
    rng = random.Random(seed)
    weights = type_weights(kinds, bias)
    area = PANEL_W * (TOP - BOTTOM) * fill
    types = []
    # A fixed number of type-4 slots: lamps (or coins) per panel do not vary.
    types += [itemtable.LAMP_SLOT] * lamp_slots
    area -= lamp_slots * itemtable.SLOT_BOX[itemtable.LAMP_SLOT] ** 2
    weights[itemtable.LAMP_SLOT] = 0
    while area > 0:
        t = pick_type(rng, weights)
        types.append(t)
        area -= itemtable.SLOT_BOX[t] ** 2
    # Big boxes are placed first, with some jitter so sizes mix a little; the
    # small ones then go to the gaps between them.
    order = sorted(types, key=lambda t: -(itemtable.SLOT_BOX[t] + rng.random() * 24))
    placed = []  # (x, bottom, edge, type)
    for t in order:
        placed.append(best_spot(rng, t, placed, CANDIDATES))
    placed = file_order(placed, gold)
    # No item may be buried: an item whose box is mostly covered by the boxes
    # drawn over it is moved to the spot that buries it least.
    for _ in range(10):
        moved = False
        for i, p in enumerate(placed):
            if covered(p, placed[i + 1:]) > MAX_BURIED:
                best = None
                for _ in range(4 * CANDIDATES):
                    cand = random_spot(rng, p[3])
                    score = covered(cand, placed[i + 1:]) + 0.5 * covered(cand, placed[:i])
                    if best is None or score < best[0]:
                        best = (score, cand)
                placed[i] = best[1]
                moved = True
        if not moved:
            break
    return placed


def random_spot(rng, t):
    b = itemtable.SLOT_BOX[t]
    x = int(rng.random() * (PANEL_W - b + 1))
    bottom = BOTTOM + int(rng.random() * (TOP - BOTTOM - b + 1))
    return (x, bottom, b, t)


def best_spot(rng, t, placed, tries):
    """Of a few random spots, the one that overlaps least with what is placed."""
    best = None
    for _ in range(tries):
        box = random_spot(rng, t)
        b = box[2]
        score = sum(overlap(box, p) for p in placed) / float(b * b)
        # Keep off the very edges a little so tilted items stay on screen.
        score += 0.3 * (box[0] < 6 or box[0] + b > PANEL_W - 6)
        if best is None or score < best[0]:
            best = (score, box)
    return best[1]


def measure(placed):
    """(mean share of a box inside earlier boxes, mean share covered by later
    boxes, largest share covered by later boxes)"""
    trap = [covered(p, placed[:i]) for i, p in enumerate(placed)]
    hidden = [covered(p, placed[i + 1:]) for i, p in enumerate(placed)]
    return sum(trap) / len(trap), sum(hidden) / len(hidden), max(hidden)


def layout_text(placed):
    # y + 60 is the top edge of the item.
    return "".join("%d,%d,%d,\n" % (t, x, bottom + b - 60) for x, bottom, b, t in placed)


def main():
    kinds = itemtable.load_kinds()
    with open(sheetlib.asset_path("zongbiao.txt"), "w", encoding="ascii", newline="\n") as f:
        f.write(master_table(kinds))
    for n, (seed, fill, bias, lamps) in sorted(LAYOUTS.items()):
        placed = layout(kinds, seed, fill, bias, lamps, n in GOLD)
        with open(sheetlib.asset_path("shuju_%d.txt" % n), "w", encoding="ascii",
                  newline="\n") as f:
            f.write(layout_text(placed))
        trap, hidden, worst = measure(placed)
        print("shuju_%d.txt: %d slots (%d of type 4); box shares: under earlier boxes %.2f, "
              "covered by later ones %.2f, worst %.2f"
              % (n, len(placed), sum(p[3] == itemtable.LAMP_SLOT for p in placed),
                 trap, hidden, worst))


if __name__ == "__main__":
    main()
