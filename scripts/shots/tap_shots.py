"""Renders the screens where a tap or a number used to be unfair, headless, into a folder.

    tap_shots.py --binary build/release/app/sharp-eyes OUTDIR

- rounds_future_stamp.png: the round select of chapter 1 whose gold round 4 was stamped
  a year ahead (a device clock once set ahead): its card is open, its ring empty.
- result_count_up.png: a won round's result in the middle of its count-up: the gold and
  the reward still to come add up to the new total.
- play_cover_after_skill_raise.png: round 1-2 with the reset prop just used and skill 7
  then raised three levels from the pause layer: the prop's cover stays whole over its
  button.

Each shot starts from a save file written for it, with the fixed seed and clock of
round_shots.py.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from round_shots import (CENTRED_CARD, PLAY_LIMIT, START_BUTTON, Runner,  # noqa: E402
                         now_ms, played_game, progress_game, shot_options)
from save_file import round_index  # noqa: E402

# Steps from the result's opening to the count-up shot: a reward of 150 counts 3 a step
# for 50 steps.
COUNT_UP_MIDWAY = 20
YEAR = 365 * 24 * 3600

# Round 1-2's places, in design points.
RESET_PROP = (342, 24)
PAUSE = (770, 25)
PAUSE_SKILLS = (95, 220)
PAUSE_RESUME = (95, 420)
SKILLS_CLOSE = (30, 450)
# The skills list dragged up by 220 points shows skill 7's upgrade button here.
SKILLS_DRAG = (400, 80, 400, 300)
SKILL_7_UPGRADE = (677, 170)


def future_stamp(runner):
    save = progress_game()
    save.stamps[round_index(1, 4)] = now_ms(seconds_before=-YEAR)
    tap_start = "wait 5\ntap %g %g\nwait 40\n" % START_BUTTON
    runner.run(save, [], tap_start + "tap %g %g\nwait 40\n" % CENTRED_CARD +
               "shot %s\n" % runner.shot("rounds_future_stamp.png"))


def count_up(runner):
    save = played_game()
    play = ["--round", "1", "2", "--autoplay", "5"]
    first = runner.run(save, play + ["--frames", str(PLAY_LIMIT), "--rounds", "1"])
    opened = [(s, t) for s, t in first if t.startswith("screen result win")]
    if not opened:
        sys.exit("result_count_up.png: round 1-2 was not won")
    step, text = opened[0]
    second = runner.run(save, play + ["--frames", str(step + COUNT_UP_MIDWAY),
                                      "--shot", runner.shot("result_count_up.png")])
    if (step, text) not in second:
        sys.exit("result_count_up.png: the second run did not open the result on step %d" % step)
    rewards = [t for s, t in second if t.startswith("reward ")]
    print("result_count_up.png: %s, %s, shot %d steps in" % (text, rewards[0], COUNT_UP_MIDWAY))


def cover_after_skill_raise(runner):
    save = played_game()
    save.gold = 5000
    script = ["wait 130", "tap %g %g" % RESET_PROP, "wait 5", "tap %g %g" % PAUSE, "wait 10",
              "tap %g %g" % PAUSE_SKILLS, "wait 30", "drag %g %g %g %g 10" % SKILLS_DRAG,
              "wait 60"]
    script += ["tap %g %g\nwait 5" % SKILL_7_UPGRADE] * 3
    script += ["tap %g %g" % SKILLS_CLOSE, "wait 10", "tap %g %g" % PAUSE_RESUME, "wait 3",
               "shot %s" % runner.shot("play_cover_after_skill_raise.png")]
    log = runner.run(save, ["--round", "1", "2", "--frames", "700"], "\n".join(script) + "\n")
    upgrades = [t for s, t in log if t.startswith("upgrade 7 ")]
    if len(upgrades) != 3:
        sys.exit("play_cover_after_skill_raise.png: skill 7 was raised %d times, not 3"
                 % len(upgrades))
    print("play_cover_after_skill_raise.png: %s" % upgrades[-1])


def main():
    runner = Runner(*shot_options("tap_shots.py", __doc__))
    future_stamp(runner)
    count_up(runner)
    cover_after_skill_raise(runner)


if __name__ == "__main__":
    main()
