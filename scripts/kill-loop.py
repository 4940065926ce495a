#!/usr/bin/env python3
"""Kills whole scripted headless games with SIGKILL at random moments, again and again, and
checks after every kill that no file the game keeps is torn and no score entry is lost.

The game is the whole-game script of the end-to-end tests (corvent-autoplay-script, seed 5,
the set "Sandbox": start, quit with a saved game, start again over it, play to the end, the
name entry, the table, back to the menu). Each worker plays it over and over in its own
folders (settings, data and a shared score folder), each run killed at a moment drawn
between its start and half as long again as a whole run, so some runs finish. After every run:
settings.reg, Corvent.sav, the score tables and Replays/index.txt are whole when present,
no damaged copy appeared (the game found nothing torn), and the score tables hold at least
as many entries as before. The saved game and the settings are removed after each check,
so that every run follows the script. At the end one last run per worker must leave no
temporary file behind. Bounded in kills and in minutes; prints the figures.

    scripts/kill-loop.py [--build build] [--kills 1000] [--workers 4] [--max-minutes 20]
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import filecheck  # noqa: E402
from filecheck import environment, write_script  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# A copy of the program, so that a build meanwhile does not pull it away mid-run.
GAME = []


def start(build, home, script):
    run = os.path.join(home, "run")
    os.makedirs(run, exist_ok=True)
    return subprocess.Popen([GAME[0], "--headless", "--seed", "5",
                             "--data", os.path.join(build, "data"), "--script", script],
                            cwd=run, env=environment(home), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


class Figures:
    def __init__(self):
        self.lock = threading.Lock()
        self.kills = self.finished = self.torn = self.lost = self.leftovers = 0
        self.damaged_found = 0
        self.problems = []
        self.entries = {}

    def add(self, **counts):
        with self.lock:
            for name, n in counts.items():
                setattr(self, name, getattr(self, name) + n)

    def problem(self, text):
        with self.lock:
            if len(self.problems) < 20:
                self.problems.append(text)


def check(home, figures, before):
    """After one run: every kept file whole, no entry lost. Returns the entry counts."""
    user = os.path.join(home, "Orvane", "Corvent")
    common = os.path.join(home, "common", "Orvane", "Corvent")
    counts = dict(before)
    settings = os.path.join(user, "settings.reg")
    if os.path.exists(settings):
        if not filecheck.settings_whole(filecheck.read(settings)):
            figures.add(torn=1)
            figures.problem("torn settings.reg")
        os.remove(settings)
    saved = os.path.join(user, "Corvent.sav")
    if os.path.exists(saved):
        if not filecheck.saved_game_whole(filecheck.read(saved)):
            figures.add(torn=1)
            figures.problem("torn Corvent.sav")
        os.remove(saved)
    index = os.path.join(user, "Replays", "index.txt")
    if os.path.exists(index) and not filecheck.replay_index_whole(filecheck.read(index)):
        figures.add(torn=1)
        figures.problem("torn Replays/index.txt")
    for name in ("Sandbox.cvs", "Scores.cv2"):
        path = os.path.join(common, name)
        if not os.path.exists(path):
            if before.get(name, 0) > 0:
                figures.add(lost=before[name])
                figures.problem(name + " went missing")
            continue
        entries = filecheck.score_entries(filecheck.read(path))
        if entries is None:
            figures.add(torn=1)
            figures.problem("torn " + name)
            continue
        if len(entries) < before.get(name, 0):
            figures.add(lost=before[name] - len(entries))
            figures.problem("%s: %d entries after %d" % (name, len(entries), before[name]))
        counts[name] = len(entries)
    damaged = filecheck.damaged_copies(home)
    if damaged:
        figures.add(damaged_found=len(damaged))
        figures.problem("the game found damaged files: " + ", ".join(damaged))
        for path in damaged:
            os.remove(path)
    return counts


def worker(number, args, script, top, figures, deadline, share):
    rng = random.Random(args.seed * 1000 + number)
    home = os.path.join(top, "worker-%d" % number)
    os.makedirs(home)
    counts = {}
    while time.monotonic() < deadline:
        with figures.lock:
            if figures.kills >= args.kills:
                break
        game = start(args.build, home, script)
        time.sleep(rng.uniform(0.0, share * 1.5))
        if game.poll() is None:
            game.send_signal(signal.SIGKILL)
            figures.add(kills=1)
        if game.wait() == 0:
            figures.add(finished=1)
        counts = check(home, figures, counts)
    # A last start after the last kill clears what the killed writers left.
    game = start(args.build, home, script)
    game.wait()
    check(home, figures, counts)
    # The screenshots of the script go to the working folder, which is the player's own and
    # not the game's to clear; only the game's folders are looked at.
    left = [path for path in filecheck.temporary_files(home)
            if not path.startswith(os.path.join(home, "run") + os.sep)]
    if left:
        figures.add(leftovers=len(left))
        figures.problem("left behind: " + ", ".join(left))
    with figures.lock:
        for name, n in counts.items():
            figures.entries["worker %d %s" % (number, name)] = n


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--max-minutes", type=float, default=20)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    top = tempfile.mkdtemp(prefix="corvent-kill-loop-")
    try:
        GAME.append(os.path.join(top, "corvent"))
        shutil.copy2(os.path.join(args.build, "corvent"), GAME[0])
        script = write_script(args.build, top)
        # How long one whole run takes here, for the moments the kills are drawn from.
        probe = os.path.join(top, "probe")
        began = time.monotonic()
        if start(args.build, probe, script).wait() != 0:
            print("the whole game does not finish by itself", file=sys.stderr)
            return 2
        share = time.monotonic() - began
        began = time.monotonic()
        deadline = began + args.max_minutes * 60
        figures = Figures()
        threads = [threading.Thread(target=worker,
                                    args=(n, args, script, top, figures, deadline, share))
                   for n in range(args.workers)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        elapsed = time.monotonic() - began
        print("whole run: %.2f s; %d kills and %d finished runs in %.0f s (%d workers)" %
              (share, figures.kills, figures.finished, elapsed, args.workers))
        print("torn files: %d; entries lost: %d; damaged files found by the game: %d; "
              "temporary files left after the last start: %d" %
              (figures.torn, figures.lost, figures.damaged_found, figures.leftovers))
        for name, n in sorted(figures.entries.items()):
            print("  %s: %d entries" % (name, n))
        for text in figures.problems:
            print("  problem: " + text)
        bad = figures.torn or figures.lost or figures.damaged_found or figures.leftovers
        return 1 if bad else 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
