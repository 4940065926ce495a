"""Readers of the game's per-user files, for the kill loop and the fault table: each tells
whether a file is whole (as the game's own writer leaves it) and what it holds."""
import os
import re
import struct
import subprocess

SETTINGS_HEADER = b"CORVENT SETTINGS STORE 1\n"
SAVED_GAME_MAGIC = b"VSVC"
TEMPORARY = re.compile(r".+\.tmp-(\d+-)?[0-9A-Za-z]{6}$")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def settings_whole(data):
    """A settings file as the store writes it: the header, whole lines, each understood."""
    if not data.startswith(SETTINGS_HEADER) or not data.endswith(b"\n"):
        return False
    for line in data[len(SETTINGS_HEADER):].split(b"\n")[:-1]:
        if not line or line.startswith(b";"):
            continue
        if line.startswith(b"[") and line.endswith(b"]"):
            continue
        if re.fullmatch(rb'"[^"]*"=(dword:[0-9a-f]{8}|"[^"]*"|hex\(\d+\):[0-9a-f,]*)', line):
            continue
        return False
    return True


def score_entries(data):
    """The entries of a whole score table, or None when it is damaged."""
    entries, total, at = [], 0, 0
    while len(data) - at > 4:
        if len(data) - at < 4:
            return None
        (length,) = struct.unpack_from("<I", data, at)
        if length > 255 or at + 4 + length + 24 > len(data):
            return None
        name = data[at + 4:at + 4 + length]
        values = struct.unpack_from("<6I", data, at + 4 + length)
        entries.append((name, values[0]))
        total = (total + length + sum(values)) & 0xFFFFFFFF
        at += 4 + length + 24
    if len(data) - at != 4 or struct.unpack_from("<I", data, at)[0] != total:
        return None
    return entries


def saved_game_whole(data):
    """A saved game with its magic, every field and a matching checksum."""
    try:
        if data[:4] != SAVED_GAME_MAGIC or data[4:6] != b"\x01\x00":
            return False
        at = 7 + 16
        (n,) = struct.unpack_from("<I", data, at)
        at += 4 + n
        (count,) = struct.unpack_from("<I", data, at)
        at += 4 + 4 * count
        current, players = struct.unpack_from("<II", data, at)
        at += 8
        if players < 1 or players > 4:
            return False
        total = 0
        for _ in range(players):
            (n,) = struct.unpack_from("<I", data, at)
            at += 4 + n
            score, paddles, time_left, _pos, _played, _bg, cols, rows = struct.unpack_from(
                "<8I", data, at)
            at += 32
            (n,) = struct.unpack_from("<I", data, at)
            at += 4 + n
            bricks, hidden, occupied = struct.unpack_from("<3I", data, at)
            at += 12 + 4 * cols * rows
            total = (total + score + paddles + time_left + bricks + hidden + occupied) & 0xFFFFFFFF
        (checksum,) = struct.unpack_from("<I", data, at)
        return at + 4 == len(data) and (data[6] == 0 or checksum == total)
    except struct.error:
        return False


def replay_index_whole(data):
    """Whole lines of eight tab-separated fields."""
    if data and not data.endswith(b"\n"):
        return False
    return all(len(line.split(b"\t")) == 8 for line in data.split(b"\n")[:-1])


def temporary_files(top):
    """Every file below `top` named like the game's temporary files."""
    found = []
    for folder, _dirs, files in os.walk(top):
        found += [os.path.join(folder, f) for f in files if TEMPORARY.match(f)]
    return found


def damaged_copies(top):
    found = []
    for folder, _dirs, files in os.walk(top):
        found += [os.path.join(folder, f) for f in files if ".damaged-" in f]
    return found


SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def environment(home):
    """A run's environment with every per-user folder in `home`."""
    env = dict(os.environ)
    env.update(XDG_CONFIG_HOME=home, XDG_DATA_HOME=home,
               CORVENT_COMMON_DATA_HOME=os.path.join(home, "common"))
    return env


def write_script(build, folder):
    """Writes the whole-game script (corvent-autoplay-script, seed 5) into `folder`."""
    writer = os.path.join(folder, "writer")
    os.makedirs(writer)
    env = environment(writer)
    env["CORVENT_COMMON_DATA_HOME"] = ""
    out = os.path.join(folder, "full.txt")
    subprocess.run([os.path.join(build, "tools", "autoplay", "corvent-autoplay-script"),
                    "--data", os.path.join(build, "data"), "--seed", "5",
                    "--menu", os.path.join(SOURCE, "tests", "e2e", "standard_game_full_menu.txt"),
                    "--after", os.path.join(SOURCE, "tests", "e2e", "standard_game_full_end.txt"),
                    "--max-minutes", "4", "--boards", "0", "--out", out],
                   env=env, check=True, stdout=subprocess.DEVNULL, timeout=300)
    return out
