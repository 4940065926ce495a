#!/usr/bin/python3
"""How long the paddle takes to follow the pointer on screen, in the real window.

Starts its own Xvfb, runs the game in a 640 x 480 window, clicks "Start" in the standard
game menu as a player would, then moves the pointer (X test extension, the way a mouse
moves it) back and forth between two places, a random while apart, and after each move
reads the window's pixels back from the X server until the paddle shows at its new place.
Prints the time from the move to the picture, in milliseconds and in display frames (60 a
second), as median, mean, 95th percentile and largest over the moves.

    scripts/paddle-latency.py [--game build/corvent] [--moves 60] [--shots DIR]

Needs Debian's xvfb and python3-xlib; a measuring tool, not something the game needs.
"""
import argparse
import importlib.util
import os
import random
import subprocess
import sys
import tempfile
import time

try:
    from Xlib import X, display
    from Xlib.ext import xtest
except ImportError:
    sys.exit("paddle-latency: needs python3-xlib (apt-get install python3-xlib)")

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("window_updates",
                                               os.path.join(HERE, "window-updates.py"))
updates = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(updates)

FRAME_MS = 1000.0 / 60
START_BUTTON = (428, 322)  # the middle of "Start" in the standard game menu
# Rows of the paddle's body (it stands at y 460), under the arcs over a held ball.
STRIP_TOP, STRIP_ROWS = 455, 14


def strip(window):
    raw = window.get_image(0, STRIP_TOP, 640, STRIP_ROWS, X.ZPixmap, 0xFFFFFFFF).data
    return raw if isinstance(raw, bytes) else bytes(raw, "latin-1")


def distance(a, b, columns):
    return sum(abs(a[i] - b[i]) for i in columns)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default=os.path.join(HERE, "..", "build", "corvent"))
    parser.add_argument("--moves", type=int, default=60)
    parser.add_argument("--shots", help="a folder for the window's pictures, to look at")
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix="corvent-latency-")
    xvfb, n, d, game, window = updates.start_game(args.game, home, "1024x768x24", False,
                                                  ["--scene", "stdgamemenu", "--seed", "3"],
                                                  "paddle-latency")
    try:
        time.sleep(2.0)
        origin = window.translate_coords(d.screen().root, 0, 0)
        left, top = -origin.x, -origin.y

        def shot(name):
            if args.shots:
                os.makedirs(args.shots, exist_ok=True)
                subprocess.run(["import", "-display", f":{n}", "-window", "root", "-crop",
                                f"640x480+{left}+{top}", os.path.join(args.shots, name)])

        shot("latency-menu.png")
        xtest.fake_input(d, X.MotionNotify, x=left + START_BUTTON[0], y=top + START_BUTTON[1])
        d.sync()
        time.sleep(0.2)
        xtest.fake_input(d, X.ButtonPress, 1)
        d.sync()
        time.sleep(0.05)
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
        time.sleep(2.5)  # the page turn and the start of the board

        # The two places the paddle goes between, as the window shows them at rest.
        step = 200
        rest = []
        for dx in (-step, step):
            xtest.fake_input(d, X.MotionNotify, True, x=dx, y=0)
            d.sync()
            time.sleep(0.4)
            rest.append(strip(window))
        shot("latency-play.png")
        moved = [i for i in range(len(rest[0])) if abs(rest[0][i] - rest[1][i]) > 24]
        if len(moved) < 100:
            sys.exit("paddle-latency: the paddle did not follow the pointer")

        times = []
        at = 1  # rest[1] is shown
        for _ in range(args.moves):
            time.sleep(random.uniform(0.15, 0.35))
            goal = 1 - at
            dx = -step if goal == 0 else step
            started = time.monotonic()
            xtest.fake_input(d, X.MotionNotify, True, x=dx, y=0)
            d.sync()
            while True:
                now = strip(window)
                if distance(now, rest[goal], moved) < distance(now, rest[at], moved):
                    break
                if time.monotonic() - started > 1.0:
                    sys.exit("paddle-latency: the paddle did not arrive within a second")
            times.append((time.monotonic() - started) * 1000.0)
            at = goal
        if game.poll() is not None:
            sys.exit("paddle-latency: the game ended during the run")
        times.sort()
        mean = sum(times) / len(times)
        p95 = times[min(len(times) - 1, int(len(times) * 0.95))]
        print(f"paddle latency over {len(times)} moves: median {times[len(times) // 2]:.1f} ms "
              f"({times[len(times) // 2] / FRAME_MS:.2f} frames), mean {mean:.1f} ms "
              f"({mean / FRAME_MS:.2f} frames), 95th percentile {p95:.1f} ms "
              f"({p95 / FRAME_MS:.2f} frames), largest {times[-1]:.1f} ms "
              f"({times[-1] / FRAME_MS:.2f} frames)")
    finally:
        if game and game.poll() is None:
            game.terminate()
            game.wait()
        xvfb.terminate()
        xvfb.wait()
        subprocess.run(["rm", "-rf", home])


if __name__ == "__main__":
    main()
