"""Renders the screens on the way into a round and out of it, and the details of the
screens around a round, headless, into a folder.

    round_shots.py --binary build/release/app/sharp-eyes OUTDIR

Each shot starts from a save file written for it (save_file.py) in a data folder of its
own, with a fixed seed and a fixed clock, so it shows the same picture every time.

The chapter and round selects are reached with taps from the main menu. A round result
needs a round that ended: the round is started with --round and, unless it is to be
lost on time, played by the self-playing mode. A first run finds the step on which the
result opened (the log's "screen result" line); a second run, the same in every other
way, stops a fixed number of steps later, once the stars have landed and the gold has
been counted, and saves that last frame. The second run's log must show the result
opening on the same step and no button pressed after it, or the shot is refused.
"""

import argparse
import calendar
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from save_file import SAVE_NAME, SaveState, round_index, write_save  # noqa: E402

NOW = "2026-03-01T09:00:00"
SEED = 1
# Steps from the result's opening to the shot: the third star lands at 66, its sparks
# are gone some 30 later, and a count-up takes at most 50.
RESULT_SETTLED = 100
# The self-playing mode's slowest player, who looks at a result the longest (some 120
# steps, more than RESULT_SETTLED) before pressing one of its buttons.
AUTOPLAY_LEVEL = 1
PLAY_LIMIT = 40000  # steps; far more than any round lasts

# Main-menu and chapter-select places, in design points.
START_BUTTON = (396.5, 112)
CENTRED_CARD = (400, 240)


def now_ms(seconds_before=0):
    """The wall clock at NOW (as UTC, the runs' time zone) minus some seconds, in ms."""
    start = calendar.timegm(time.strptime(NOW, "%Y-%m-%dT%H:%M:%S"))
    return (start - seconds_before) * 1000


def fresh_game():
    year, month, day = (int(x) for x in NOW[:10].split("-"))
    return SaveState.after_first_launch(year, month, day)


def played_game(chapter_round_max=(15, 1, 1)):
    """A game past the first round's tutorial, with some progress in chapter 1."""
    s = fresh_game()
    s.tutorial = False
    s.gold = 1860
    s.round_max = list(chapter_round_max)
    return s


def progress_game():
    """Chapter 1 played to round 11 with stars; gold round 4 played 10 minutes ago
    (cooling, its ring half full), gold round 8 never played; chapter 2 open."""
    s = played_game((11, 1, 1))
    s.chapter_max = 2
    for r, stars in enumerate([3, 2, 3, 1, 3, 2, 1, 0, 3, 2], start=1):
        s.stars[round_index(1, r)] = stars
    s.stamps[round_index(1, 4)] = now_ms(seconds_before=600)
    return s


class Runner:
    def __init__(self, binary, out):
        self.binary = binary
        self.out = out
        self.env = dict(os.environ, TZ="UTC")

    def run(self, save, args, script=None):
        """Runs the game on a data folder holding `save`; returns the log's lines as
        (step, text) pairs."""
        with tempfile.TemporaryDirectory(prefix="sharp-eyes-shots-") as data:
            write_save(os.path.join(data, SAVE_NAME), save)
            log = os.path.join(data, "events.log")
            command = [self.binary, "--headless", "--data-dir", data, "--now", NOW,
                       "--seed", str(SEED), "--log", log] + args
            if script is not None:
                path = os.path.join(data, "script.txt")
                with open(path, "w") as f:
                    f.write(script)
                command += ["--script", path]
            subprocess.run(command, env=self.env, check=True, stdout=subprocess.DEVNULL)
            with open(log) as f:
                lines = [line.rstrip("\n").split(" ", 1) for line in f]
            return [(int(step), text) for step, text in lines]

    def shot(self, name):
        return os.path.join(self.out, name)

    # --- the menus ---------------------------------------------------------------

    def menus(self):
        tap_start = "wait 5\ntap %g %g\nwait 40\n" % START_BUTTON
        self.run(fresh_game(), [], tap_start + "shot %s\n" % self.shot("chapters_fresh.png"))
        self.run(progress_game(), [],
                 tap_start + "shot %s\n" % self.shot("chapters_progress.png") +
                 "tap %g %g\nwait 40\n" % CENTRED_CARD +
                 "shot %s\n" % self.shot("rounds_stars_cooling.png"))

    # --- the results -------------------------------------------------------------

    def result(self, name, save, chapter, round_number, want, played=True):
        """Plays the round (or, when not `played`, lets its clock run out) and saves the
        result screen once it has settled. `want` starts the expected result line."""
        play = ["--round", str(chapter), str(round_number)]
        if played:
            play += ["--autoplay", str(AUTOPLAY_LEVEL)]
        first = self.run(save, play + ["--frames", str(PLAY_LIMIT)] +
                         (["--rounds", "1"] if played else []))
        opened = [(step, text) for step, text in first if text.startswith("screen result")]
        if not opened:
            sys.exit("%s: the round did not end within %d steps" % (name, PLAY_LIMIT))
        step, text = opened[0]
        if not text.startswith(want):
            sys.exit("%s: the round ended with '%s', not '%s'" % (name, text, want))
        second = self.run(save, play + ["--frames", str(step + RESULT_SETTLED),
                                        "--shot", self.shot(name)])
        if (step, text) not in second:
            sys.exit("%s: the second run did not open the result on step %d" % (name, step))
        pressed = [s for s, t in second if s > step and t == "sound click.ogg"]
        if pressed:
            sys.exit("%s: a button was pressed on step %d, before the shot" % (name, pressed[0]))
        print("%s: %s, on show from step %d" % (name, text, step))

    def results(self):
        self.result("result_won.png", played_game(), 1, 2, "screen result win")
        # Gold round 4 was finished 5 minutes ago: the result of round 3 says it is
        # cooling down and that next skips it.
        cooling = played_game()
        cooling.stamps[round_index(1, 4)] = now_ms(seconds_before=300)
        self.result("result_won_gold_round_cooling.png", cooling, 1, 3, "screen result win")
        self.result("result_lost.png", played_game(), 1, 2, "screen result lose", played=False)
        self.result("result_gold.png", played_game(), 1, 4, "screen result win")
        challenge = played_game()
        challenge.max_find = 25  # a record this run does not beat
        self.result("result_challenge.png", challenge, 0, 0, "screen result win")
        # The first win of chapter 1's last round opens chapter 2 and says so.
        self.result("result_chapter_unlock.png", played_game(), 1, 15, "screen result win")


# The HUD's bands: the targets and the time bar along the top, props and gold along the bottom.
TOP_BAND, BOTTOM_BAND = 64, 56


class ScreenShots(Runner):
    """The screens' details: the notices of closed cards, the shop and the skills list in two
    scroll positions, the tutorial's two overlays, floating seconds over items at the
    picture's edges."""

    def notices(self):
        tap_start = "wait 5\ntap %g %g\nwait 40\n" % START_BUTTON
        # progress_game: chapter 2 open, rounds 1..11 of chapter 1, gold round 4 cooling.
        script = (tap_start + "tap %g %g\nwait 40\n" % CENTRED_CARD +
                  "tap 262 86\nwait 10\nshot %s\n" % self.shot("notice_locked_round.png") +
                  "wait 120\ntap 526 336\nwait 10\nshot %s\n" % self.shot("notice_cooling_gold_round.png") +
                  "wait 120\ntap 30 450\nwait 20\n" +
                  "drag 600 240 300 240 5\nwait 30\ndrag 600 240 300 240 5\nwait 30\n" +
                  "tap %g %g\nwait 10\nshot %s\n" % (CENTRED_CARD + (self.shot("notice_locked_chapter.png"),)))
        lines = self.run(progress_game(), [], script)
        notices = [t for _, t in lines if t.startswith("notice ")]
        if len(notices) != 3:
            sys.exit("notices: expected three notices, the log has %s" % notices)
        for n in notices:
            print(n)

    def popovers(self):
        """The shop opened from the HUD, then the skills from the pause layer, each at its first
        scroll position and dragged."""
        script = ("wait 30\ntap 765 450\nwait 30\nshot %s\n" % self.shot("shop.png") +
                  "drag 400 200 400 320 10\nwait 40\nshot %s\n" % self.shot("shop_scrolled.png") +
                  "tap 30 450\nwait 10\ntap 765 20\nwait 20\ntap 95 222\nwait 30\n" +
                  "shot %s\n" % self.shot("skills.png") +
                  "drag 400 100 400 300 10\nwait 60\nshot %s\n" % self.shot("skills_scrolled.png"))
        lines = self.run(played_game(), ["--round", "1", "2"], script)
        opened = [t for _, t in lines if t in ("screen shop", "screen pause", "screen skills")]
        if opened != ["screen shop", "screen pause", "screen skills"]:
            sys.exit("popovers: the screens opened were %s" % opened)

    def tutorial(self):
        """A fresh game's first round: the overlay over target slot 0, then the find of the
        hinted item (tapped where the pointer came to rest) and the magnifier's overlay."""
        first = self.run(fresh_game(), ["--round", "1", "1"], "wait 60\ntap 400 240\nwait 40\n")
        placed = {}
        for _, t in first:
            if t.startswith("item "):
                _, iid, _, x, y, _ = t.split()
                placed[iid] = (float(x), float(y))
        scrolls = [t for _, t in first if t.startswith("scroll ")]
        self.run(fresh_game(), ["--round", "1", "1"],
                 "wait 60\nshot %s\n" % self.shot("tutorial_slot.png") +
                 "tap 400 240\nwait 40\nshot %s\n" % self.shot("tutorial_pointer.png"))
        # The pointer rests on the hinted item; the script cannot read it, so each item on the
        # screen is tried from a fresh start until one is found (the tutorial takes no other).
        offset = float(scrolls[-1].split()[1]) if scrolls else 0
        for iid, (x, y) in sorted(placed.items(), key=lambda p: abs(p[1][0] + offset - 400)):
            sx = x + offset
            if not 0 < sx < 800:
                continue
            lines = self.run(fresh_game(), ["--round", "1", "1"],
                             "wait 60\ntap 400 240\nwait 40\ntapitem %s\nwait 14\nshot %s\n"
                             % (iid, self.shot("tutorial_found.png")))
            if any(t == "found %s" % iid for _, t in lines):
                print("tutorial: found %s" % iid)
                return
        sys.exit("tutorial: no item on the screen was the hinted one")

    def effects(self):
        """Wrong taps and finds on the items nearest the picture's left edge and nearest the
        target bar: their floating seconds stay inside the screen and off the bands."""
        first = self.run(played_game(), ["--round", "1", "2", "--frames", "3"])
        items = []
        for _, t in first:
            if t.startswith("item "):
                _, iid, _, x, y, _ = t.split()
                items.append((iid, float(x), float(y)))
        inside = [i for i in items if 0 < i[1] < 800 and BOTTOM_BAND < i[2] < 480 - TOP_BAND]
        left = min(inside, key=lambda i: i[1])
        top = max(inside, key=lambda i: i[2])
        for name, (iid, _, _) in (("effect_left_edge.png", left), ("effect_under_the_bar.png", top)):
            self.run(played_game(), ["--round", "1", "2"],
                     "wait 100\ntapitem %s\nwait 8\nshot %s\n" % (iid, self.shot(name)))


def shot_options(program, doc):
    """Reads a shot script's --binary and output folder (made if missing); returns both
    as absolute paths."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("--binary", required=True, help="the game binary (sharp-eyes)")
    parser.add_argument("out", help="folder for the PNGs")
    options = parser.parse_args()
    if any(c.isspace() for c in os.path.abspath(options.out)):
        sys.exit("%s: the folder's path must not hold spaces (script lines are words)" % program)
    os.makedirs(options.out, exist_ok=True)
    return os.path.abspath(options.binary), os.path.abspath(options.out)


def main():
    runner = ScreenShots(*shot_options("round_shots.py", __doc__))
    runner.menus()
    runner.notices()
    runner.popovers()
    runner.tutorial()
    runner.effects()
    runner.results()


if __name__ == "__main__":
    main()
