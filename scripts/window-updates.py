#!/usr/bin/python3
"""How often the game's window is updated on screen, and what the game costs meanwhile.

Starts its own Xvfb, runs the game in a window on it with a headless-style script (the
default one plays a standard game for about 40 s, sweeping the paddle), watches the window
with the X Damage extension and prints, for the play part of the run:
  - the window's updates a second and the longest gap between two updates (an update is
    every damage that arrives within 3 ms of the one before: one present in several parts);
  - the game's CPU (user + system) as a share of one core.

    scripts/window-updates.py [--game build/corvent] [--size 640x480|1920x1080|full]
                              [--script FILE] [--skip-ms 5000]

--size full runs the game full screen on a 1920 x 1080 screen; the other sizes open a
window of that size. Needs Debian's xvfb and python3-xlib (apt-get install xvfb
python3-xlib); a measuring tool, not something the game needs.
"""
import argparse
import os
import select
import subprocess
import sys
import tempfile
import time

try:
    from Xlib import X, display
    from Xlib.ext import damage
except ImportError:
    sys.exit("window-updates: needs python3-xlib (apt-get install python3-xlib)")

HERE = os.path.dirname(os.path.abspath(__file__))


def default_script(path):
    lines = ["0 move 320 240", "1400 click 70 110", "2900 click 430 322", "4500 click 320 300"]
    xs = [120, 520, 200, 440, 90, 560, 320, 150, 480, 260, 380]
    t = 4600
    for i in range(50):
        lines.append(f"{t} move {xs[i % len(xs)]} 300")
        t += 700
        if i % 10 == 9:
            lines.append(f"{t} click 320 300")
            t += 10
    lines.append(f"{t} end")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def free_display():
    for n in range(70, 99):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    sys.exit("window-updates: no free X display number")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def find_window(d, name):
    def walk(w):
        try:
            if w.get_wm_name() == name:
                return w
            for child in w.query_tree().children:
                found = walk(child)
                if found:
                    return found
        except Exception:
            return None
        return None

    return walk(d.screen().root)


def start_game(game_path, home, screen, full, game_args, who):
    """Writes the settings into `home`, starts Xvfb at `screen` and the game in it with
    `game_args`; (Xvfb process, display number, display, game process, game's window).
    The caller ends both processes."""
    settings = os.path.join(home, "config", "Orvane", "Corvent")
    os.makedirs(settings)
    with open(os.path.join(settings, "settings.reg"), "w") as f:
        f.write("CORVENT SETTINGS STORE 1\n\n[Software\\Orvane\\Corvent]\n"
                f"\"Full Screen\"=dword:0000000{1 if full else 0}\n")
    n = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", screen, "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(f"/tmp/.X11-unix/X{n}"):
            break
        time.sleep(0.05)
    d = display.Display(f":{n}")
    env = dict(os.environ, DISPLAY=f":{n}", HOME=home, SDL_AUDIODRIVER="dummy",
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_DATA_HOME=os.path.join(home, "data"))
    game = subprocess.Popen([game_path] + game_args, env=env, cwd=home,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    for _ in range(200):
        window = find_window(d, "Corvent")
        if window:
            break
        time.sleep(0.02)
    if not window:
        game.kill()
        xvfb.terminate()
        sys.exit(f"{who}: the game's window did not appear")
    return xvfb, n, d, game, window


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default=os.path.join(HERE, "..", "build", "corvent"))
    parser.add_argument("--size", default="640x480")
    parser.add_argument("--script")
    parser.add_argument("--skip-ms", type=int, default=5000, help="menu time left out")
    parser.add_argument("--until-ms", type=int, default=19000,
                        help="end of the measured play (the default script's game is over soon after)")
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix="corvent-updates-")
    script = args.script or os.path.join(home, "play.txt")
    if not args.script:
        default_script(script)
    full = args.size == "full"
    width, height = (1920, 1080) if full else map(int, args.size.split("x"))
    xvfb, n, d, game, window = start_game(args.game, home, "1920x1080x24", full,
                                          ["--scene", "stdgamemenu", "--seed", "3", "--script",
                                           script], "window-updates")
    try:
        if not full and (width, height) != (640, 480):
            time.sleep(1.0)  # resized once the game has set its window up
            window.configure(width=width, height=height)
            d.sync()
        d.damage_query_version()
        # One event whenever the window's damage turns non-empty; taken back at once, so the
        # next present brings the next event (and few events to read for a large picture).
        watched = window.damage_create(damage.DamageReportNonEmpty)
        d.sync()
        started = time.monotonic()
        cpu_start = None
        updates = []
        while game.poll() is None:
            select.select([d.fileno()], [], [], 0.05)
            while d.pending_events():
                d.next_event()
                now = time.monotonic()
                d.damage_subtract(watched)
                d.flush()
                if not args.skip_ms / 1000.0 <= now - started <= args.until_ms / 1000.0:
                    continue
                if cpu_start is None:
                    cpu_start = (now, cpu_seconds(game.pid))
                if not updates or now - updates[-1][1] > 0.003:
                    updates.append([now, now])
                else:
                    updates[-1][1] = now
            try:
                if time.monotonic() - started <= args.until_ms / 1000.0:
                    cpu_end = (time.monotonic(), cpu_seconds(game.pid))
            except OSError:
                break
        if len(updates) < 2 or cpu_start is None:
            sys.exit("window-updates: too few updates seen")
        kept = [u[0] for u in updates]
        span = kept[-1] - kept[0]
        gaps = [b - a for a, b in zip(kept, kept[1:])]
        gaps.sort()
        cpu = (cpu_end[1] - cpu_start[1]) / max(1e-9, cpu_end[0] - cpu_start[0])
        print(f"{args.size}: {len(kept) / span:.1f} updates a second over {span:.1f} s, "
              f"longest gap {gaps[-1] * 1000:.1f} ms, 99th percentile gap "
              f"{gaps[int(len(gaps) * 0.99)] * 1000:.1f} ms; game CPU {cpu * 100:.2f} % of a core")
    finally:
        xvfb.terminate()
        xvfb.wait()
        subprocess.run(["rm", "-rf", home])


if __name__ == "__main__":
    main()
