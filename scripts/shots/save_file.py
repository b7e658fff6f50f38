"""Writes a save file (duv_data.bin) for a chosen game state, so that a headless run can
start from progress that would take many rounds to play: open rounds, stars, gold-round
stamps, a chapter about to open.

The layout is the game's own (Classes/common.cpp, writeFields): 682 bytes, big-endian,
gold and prop counts stored with a fixed offset added.

    from save_file import SaveState, write_save
    state = SaveState.after_first_launch(2026, 3, 1)
    state.round_max[0] = 10
    write_save("/tmp/data/duv_data.bin", state)
"""

import dataclasses
import struct

SAVE_NAME = "duv_data.bin"
SAVE_SIZE = 682

GOLD_OFFSET = 0x2B1E
PROP_OFFSET = 0x35

# Gold rounds by chapter: the rounds whose stamps start the 20-minute cool-down.
GOLD_ROUNDS = {1: (4, 8, 14), 2: (5, 9, 13), 3: (3, 10)}


def round_index(chapter, round_number):
    """Index of a round in the per-round arrays (stars, stamps)."""
    return (chapter - 1) * 15 + round_number - 1


def is_gold_round(index):
    return any(round_index(c, r) == index for c, rounds in GOLD_ROUNDS.items() for r in rounds)


@dataclasses.dataclass
class SaveState:
    gold: int = 500
    max_find: int = 0          # the challenge mode's record
    chapter_max: int = 1       # highest open chapter (4 once chapter 3 is won)
    daily_run: int = 1         # day of the 7-day login run
    daily_date: tuple = (0, 0, 0)   # year, month, day of the last login reward
    new_day: bool = True       # the login reward is still to be shown
    tutorial: bool = True      # the first round's tutorial is still to come
    round_max: list = dataclasses.field(default_factory=lambda: [1, 1, 1])
    props: list = dataclasses.field(default_factory=lambda: [2] * 5)
    skills: list = dataclasses.field(default_factory=lambda: [0] * 11)
    stars: list = dataclasses.field(default_factory=lambda: [0] * 45)
    daily_gold: list = dataclasses.field(default_factory=lambda: [0] * 7)
    # Milliseconds of the wall clock when a gold round's result was shown; 0 never played.
    stamps: list = dataclasses.field(
        default_factory=lambda: [0 if is_gold_round(n) else -1 for n in range(45)])
    chapter1_unlock_shown: bool = False
    chapter2_unlock_shown: bool = False

    @classmethod
    def after_first_launch(cls, year, month, day):
        """A new game whose first day's reward (50 gold) was taken on that date."""
        state = cls(gold=550, daily_date=(year, month, day), new_day=False)
        state.daily_gold[0] = 50
        return state


def save_bytes(s):
    for name, values, count in (("round_max", s.round_max, 3), ("props", s.props, 5),
                                ("skills", s.skills, 11), ("stars", s.stars, 45),
                                ("daily_gold", s.daily_gold, 7), ("stamps", s.stamps, 45)):
        if len(values) != count:
            raise ValueError("%s needs %d values, not %d" % (name, count, len(values)))
    out = bytearray()
    stored_gold = (s.gold + GOLD_OFFSET) & 0xFFFFFFFF  # a 32-bit sum in a 64-bit field
    out += struct.pack(">q", stored_gold - (1 << 32) if stored_gold >> 31 else stored_gold)
    out += struct.pack(">6i", s.max_find, s.chapter_max, s.daily_run, *s.daily_date)
    out += struct.pack(">2?", s.new_day, s.tutorial)
    out += struct.pack(">3i", *s.round_max)
    out += struct.pack(">5I", *[(p + PROP_OFFSET) & 0xFFFFFFFF for p in s.props])
    out += struct.pack(">11i", *s.skills)
    out += struct.pack(">45i", *s.stars)
    out += struct.pack(">7i", *s.daily_gold)
    out += struct.pack(">45q", *s.stamps)
    out += bytes(2)  # reserved
    out += struct.pack(">2?", s.chapter1_unlock_shown, s.chapter2_unlock_shown)
    assert len(out) == SAVE_SIZE
    return bytes(out)


def write_save(path, state):
    with open(path, "wb") as f:
        f.write(save_bytes(state))
