#!/usr/bin/env python3
# How much play a kill loses: the game is killed (SIGKILL) just after a `found`, `coin`,
# `buy` or `upgrade` line of its log, and the save it left is compared with the saves the
# same run asked for, replayed headless from the same folder. Used by ./scripts/crash-trials.
"""crash_loss.py BINARY TRIALS SEED: TRIALS kills shared out over the four kinds.

Each trial starts from a played game (past the tutorial, 5000 gold, the day's reward
taken) in a folder of its own and runs at play speed (a window on SDL's offscreen driver,
60 steps a second), so that a step is a sixtieth of a second of play:

  found    round 2-4, the self-playing mode, killed after its 1st to 5th find
  coin     gold round 1-4, the self-playing mode, killed after its 1st to 12th coin
  buy      round 2-4, a script buying props in the shop, killed after the 1st to 3rd buy
  upgrade  round 1-2, a script raising skill 7 from the pause layer, after the 1st to 3rd

The loss of a kill, in steps: from the first save the run asked for that is not on the
disk to the last step the run was seen at (0 when the disk holds the newest save). The
saves a run asked for are known by replaying it headless from the same folder for N steps
(a run ends by writing its newest save, so the file then holds what the game had asked
to save by step N), first at the kill, then at the steps of its log backwards until the
file is the one the kill left, then step by step between. Prints the largest loss per
kind; fails when a kind other than coins loses more than LIMIT (30) steps, when a replay
does not play as the killed run did, or when a save left by a kill is not whole.
"""
import os
import pathlib
import random
import shutil
import signal
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "scripts" / "shots"))
import round_shots  # noqa: E402
import save_file  # noqa: E402

NOW = "2026-06-01T10:00:00"
LIMIT = 30
KINDS = ["found", "coin", "buy", "upgrade"]

# Places in design points: the HUD's shop button, the shop's first buy button in view;
# the pause button, the pause layer's skills, the skills list dragged to skill 7 and its
# upgrade button.
SHOP, SHOP_BUY = (765, 450), (584, 290)
PAUSE, PAUSE_SKILLS = (770, 25), (95, 220)
SKILLS_DRAG, SKILL_7_UPGRADE = (400, 80, 400, 300), (677, 170)

BUY_SCRIPT = "wait 30\ntap %g %g\nwait 30\n" % SHOP + ("tap %g %g\nwait 20\n" % SHOP_BUY) * 4
UPGRADE_SCRIPT = ("wait 60\ntap %g %g\nwait 10\ntap %g %g\nwait 30\n" % (PAUSE + PAUSE_SKILLS) +
                  "drag %g %g %g %g 10\nwait 60\n" % SKILLS_DRAG +
                  ("tap %g %g\nwait 20\n" % SKILL_7_UPGRADE) * 4)


def trial_setup(kind):
    """The arguments, the script (or None) and the highest count of the kill's line."""
    if kind == "found":
        return ["--round", "2", "4", "--autoplay", "5"], None, 5
    if kind == "coin":
        return ["--round", "1", "4", "--autoplay", "5"], None, 12
    if kind == "buy":
        return ["--round", "2", "4"], BUY_SCRIPT, 3
    return ["--round", "1", "2"], UPGRADE_SCRIPT, 3


def played_save():
    s = round_shots.played_game()
    s.gold = 5000
    year, month, day = (int(x) for x in NOW[:10].split("-"))
    s.daily_date = (year, month, day)
    s.new_day = False
    return s


def parse(line):
    step, _, text = line.rstrip("\n").partition(" ")
    return int(step), text


class Trial:
    def __init__(self, binary, work, kind, number, seed):
        self.binary, self.kind = binary, kind
        self.dir = work / ("%s-%d" % (kind, number))
        self.pre = self.dir / "pre"
        self.pre.mkdir(parents=True)
        save_file.write_save(self.pre / "duv_data.bin", played_save())
        args, script, most = trial_setup(kind)
        self.args = args + ["--seed", str(seed), "--now", NOW]
        if script:
            (self.dir / "trial.script").write_text(script)
            self.args += ["--script", str(self.dir / "trial.script")]
        self.nth = random.randint(1, most)

    def folder_copy(self, name):
        to = self.dir / name
        shutil.copytree(self.pre, to)
        return to

    def run_killed(self):
        """Plays at play speed until the nth line of the kind, kills, and returns the log."""
        data = self.folder_copy("killed")
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_RENDER_DRIVER="software",
                   SDL_FRAMEBUFFER_ACCELERATION="0", SDL_AUDIODRIVER="dummy")
        game = subprocess.Popen([self.binary] + self.args + ["--data-dir", str(data),
                                                             "--log", "console"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                                text=True)
        lines, seen, killed = [], 0, False
        for line in game.stdout:
            lines.append(parse(line))
            if not killed and lines[-1][1].split(" ")[0] == self.kind:
                seen += 1
                if seen == self.nth:
                    game.send_signal(signal.SIGKILL)
                    killed = True
        game.wait()
        self.killed_data = data
        return lines, killed

    def replay(self, steps):
        """The save file after replaying the first `steps` steps headless, and the log."""
        data = self.dir / "replay"
        shutil.rmtree(data, ignore_errors=True)
        shutil.copytree(self.pre, data)
        out = subprocess.run([self.binary, "--headless"] + self.args +
                             ["--frames", str(steps), "--data-dir", str(data), "--log",
                              "console"], capture_output=True, text=True,
                             env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        saved = (data / "duv_data.bin").read_bytes()
        return saved, [parse(line) for line in out.stdout.splitlines()]


def loss_of(trial, lines):
    """The kill's loss in steps, or a string saying why it cannot be told."""
    left = (trial.killed_data / "duv_data.bin").read_bytes()
    last = max(step for step, _ in lines)
    saved, replayed = trial.replay(last)
    # Events of the game, not its saves: a replay must have played as the killed run did.
    events = [l for l in lines if not l[1].startswith("save")]
    again = [l for l in replayed if l[0] <= last and not l[1].startswith("save")]
    if again[:len(events)] != events:
        return "the replay did not play as the killed run did"
    if saved == left:
        return 0
    # Back through the steps of the log to one whose newest save is the one on the disk.
    steps = sorted({step for step, _ in lines if step < last}, reverse=True) + [0]
    later = last
    for step in steps:
        saved, _ = trial.replay(step)
        if saved == left:
            break
        later = step
    else:
        return "the save on the disk is none the run asked for"
    # Between the two, the first step whose newest save is not the one on the disk.
    low, high = step, later  # left at low, not at high
    while high - low > 1:
        middle = (low + high) // 2
        saved, _ = trial.replay(middle)
        if saved == left:
            low = middle
        else:
            high = middle
    return last - high


def main():
    binary, trials, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    random.seed(seed)
    work = pathlib.Path(tempfile.mkdtemp(prefix="sharp-eyes-loss-"))
    losses = {kind: [] for kind in KINDS}
    failed = False
    try:
        for number in range(trials):
            kind = KINDS[number % len(KINDS)]
            trial = Trial(binary, work, kind, number, seed * 1000 + number)
            lines, killed = trial.run_killed()
            if not killed:
                print("crash-trials: %s trial %d: no %d %s line in the run" %
                      (kind, number, trial.nth, kind), file=sys.stderr)
                failed = True
                continue
            check = subprocess.run([str(ROOT / "scripts" / "check-save"), binary,
                                    str(trial.killed_data)], capture_output=True, text=True)
            if check.returncode != 0:
                print("crash-trials: %s trial %d: %s" % (kind, number, check.stderr.strip()),
                      file=sys.stderr)
                failed = True
            loss = loss_of(trial, lines)
            if isinstance(loss, str):
                print("crash-trials: %s trial %d: %s" % (kind, number, loss), file=sys.stderr)
                failed = True
                continue
            losses[kind].append(loss)
            shutil.rmtree(trial.dir)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for kind in KINDS:
        got = sorted(losses[kind])
        if not got:
            continue
        over = kind != "coin" and got[-1] > LIMIT
        failed = failed or over
        print("crash-trials: loss after %-8s kills %3d  largest %4d steps  median %3d%s" %
              (kind, len(got), got[-1], got[len(got) // 2],
               "  (over %d)" % LIMIT if over else ""))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
