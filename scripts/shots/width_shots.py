"""Renders the main menu, a round, its pause layer and a round's result headless at a
window of another shape than 800 x 480, into a folder:

    width_shots.py --binary build/release/app/sharp-eyes --size 1067x480 OUTDIR

The game's width follows the window's shape from 800 (5:3) to 1067 points (20:9), with
bands beyond those shapes (800x600: above and below). The menu and the pause layer keep
their 800-point layout in the middle, so their taps move by half the extra width; the
HUD's pause button keeps its distance to the right edge. The runs are round_shots.py's,
each with --size added; the result is reached as there.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from round_shots import Runner, played_game  # noqa: E402

NARROWEST, WIDEST, HEIGHT = 800, 1067, 480


class SizedRunner(Runner):
    def __init__(self, binary, out, size):
        super().__init__(binary, out)
        self.size = size
        w, h = (int(v) for v in size.split("x"))
        self.width = min(WIDEST, max(NARROWEST, round(HEIGHT * w / h)))
        self.centring = (self.width - NARROWEST) / 2  # what a centred layout moves by

    def run(self, save, args, script=None):
        return super().run(save, ["--size", self.size] + args, script)

    def shots(self):
        self.run(played_game(), [], "wait 10\nshot %s\nquit\n" % self.shot("menu.png"))
        # The pause button is 30 points in from the right edge; the pause layer's first
        # button (back to the round) at (95, 420) of its layout.
        self.run(played_game(), ["--round", "3", "7"],
                 "wait 200\nshot %s\ntap %g 20\nwait 40\nshot %s\ntap %g 420\nwait 30\n"
                 "shot %s\nquit\n" % (
                     self.shot("round.png"), self.width - 30, self.shot("pause.png"),
                     self.centring + 95, self.shot("resumed.png")))
        self.result("result.png", played_game(), 1, 2, "screen result win")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True, help="the game binary (sharp-eyes)")
    parser.add_argument("--size", required=True, help="the window, WxH")
    parser.add_argument("out", help="folder for the PNGs")
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    SizedRunner(os.path.abspath(options.binary), os.path.abspath(options.out), options.size).shots()


if __name__ == "__main__":
    main()
