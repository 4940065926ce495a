#!/usr/bin/env python3
"""The fault table: each per-user file of the game replaced by something it must survive, one
case at a time, and the whole scripted headless game played over it.

Files: settings.reg, log.txt, Corvent.sav, Sandbox.cvs (a set's score table), Scores.cv2,
Replays/index.txt, GameRooms/logins (met in the network lobby connected to a corvent-room
hosted on a loopback port, instead of the whole game). Faults: a folder, a FIFO, a symbolic link (in the
player's folder to a file of another user; in the shared score folder, made writable by
all, to a file of the player's), garbage, 1 GB (a sparse file), a read-only folder (the
game run without the right to write it) and a full disk (the folders on a small tmpfs,
filled up; needs root to mount). Every case starts from the files one whole game left.

For each case it prints: the run's end (exit code, or "hung" when it had to be stopped),
whether the fault was told (standard error or the log names the file), what became of the
file (untouched, kept aside, replaced), whether every other file is whole, and the entries
of Sandbox.cvs before and after. Ends non-zero when a run hung or crashed, a file is torn or
an entry lost.

    scripts/fault-table.py [--build build] [--only FILE,...] [--quick] [--verbose]

--quick runs only the garbage, FIFO and 1 GB faults (ctest runs them for three files).
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import filecheck  # noqa: E402
from filecheck import environment, write_script  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# A copy of the program, so that a build meanwhile does not pull it away mid-run.
GAME = []
USER = ("Orvane", "Corvent")
FILES = [
    ("settings.reg", "user"),
    ("log.txt", "user"),
    ("Corvent.sav", "user"),
    ("Sandbox.cvs", "common"),
    ("Scores.cv2", "common"),
    ("Replays/index.txt", "user"),
    ("GameRooms/logins", "user"),
]
FAULTS = ["folder", "fifo", "symlink", "garbage", "1 GB", "read-only", "full disk"]
if os.environ.get("CORVENT_FAULTS"):
    FAULTS = os.environ["CORVENT_FAULTS"].split(",")
QUICK = ["fifo", "garbage", "1 GB"]
NOBODY = 65534


def folder_of(home, where):
    return os.path.join(home, *USER) if where == "user" else os.path.join(home, "common", *USER)


def play(build, home, script, prefix=()):
    """The whole game in `home`; (exit code or "hung", standard error)."""
    # The script's screenshots go beside the case, not onto its (perhaps full) disk.
    run = home.rstrip("/") + "-run"
    os.makedirs(run, exist_ok=True)
    try:
        done = subprocess.run(list(prefix) + [GAME[0], "--headless",
                                              "--seed", "5", "--data",
                                              os.path.join(build, "data"), "--script", script],
                              cwd=run, env=environment(home), stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=60)
    except subprocess.TimeoutExpired as e:
        return "hung", (e.stderr or b"").decode("latin-1")
    code = done.returncode if done.returncode >= 0 else "signal %d" % -done.returncode
    return code, done.stderr.decode("latin-1")


def unused_udp_port():
    import socket
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def lobby_settings(home):
    """Settings that open the lobby on a room at a loopback port; the port."""
    port = unused_udp_port()
    with open(os.path.join(home, *USER, "settings.reg"), "w") as f:
        f.write('CORVENT SETTINGS STORE 1\n\n[Software\\Orvane\\Corvent]\n'
                '"Music Off"=dword:00000001\n"Client Port"=dword:%08x\n'
                '"Last Lobby Name"="Fault Room"\n"Last Lobby Addr"="127.0.0.1"\n'
                '"Last Lobby Port"=dword:%08x\n' % (unused_udp_port(), port))
    return port


def play_lobby(build, home, port, prefix=()):
    """The network lobby connected to a room hosted on `port` for a few seconds: the
    remembered logins are read when the room answers."""
    room_data = home.rstrip("/") + "-room"
    os.makedirs(room_data, exist_ok=True)
    room = subprocess.Popen([os.path.join(build, "tools", "room", "corvent-room"), "--port",
                             str(port), "--data", room_data, "--log-level", "quiet"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    script = os.path.join(room_data, "lobby.txt")
    with open(script, "w") as f:
        f.write("6000 screenshot lobby.png\n+100 end\n")
    try:
        run = home.rstrip("/") + "-run"
        os.makedirs(run, exist_ok=True)
        try:
            done = subprocess.run(list(prefix) + [GAME[0], "--headless", "--real-time", "--data",
                                                  os.path.join(build, "data"), "--scene",
                                                  "CVNetLobby", "--script", script],
                                  cwd=run, env=environment(home), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, timeout=60)
        except subprocess.TimeoutExpired as e:
            return "hung", (e.stderr or b"").decode("latin-1")
        code = done.returncode if done.returncode >= 0 else "signal %d" % -done.returncode
        return code, done.stderr.decode("latin-1")
    finally:
        room.terminate()
        room.wait()
        shutil.rmtree(room_data, ignore_errors=True)


def make_template(build, top, script):
    """The files one whole game leaves, plus a saved game and remembered logins."""
    home = os.path.join(top, "template")
    code, err = play(build, home, script)
    if code != 0:
        sys.exit("the template game failed: %s %s" % (code, err))
    user = folder_of(home, "user")
    os.makedirs(os.path.join(user, "GameRooms"), exist_ok=True)
    with open(os.path.join(user, "GameRooms", "logins"), "w") as f:
        f.write("5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5 3 61626364\n")
    # A saved game of the same set: the standard game's own quit-and-save script.
    saver = os.path.join(top, "saver")
    subprocess.run([GAME[0], "--headless", "--seed", "3", "--data",
                    os.path.join(build, "data"), "--scene", "stdgamemenu", "--script",
                    os.path.join(SOURCE, "tests", "e2e", "standard_game_play.txt")],
                   cwd=tempfile.mkdtemp(dir=top), env=environment(saver),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    saved = os.path.join(folder_of(saver, "user"), "Corvent.sav")
    if os.path.exists(saved):
        shutil.copy(saved, os.path.join(user, "Corvent.sav"))
    return home


def snapshot(home):
    """Every regular file below `home` (not the run folder) with its bytes."""
    files = {}
    for folder, dirs, names in os.walk(home):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not os.path.islink(path):
                if os.path.getsize(path) < (1 << 20):
                    files[os.path.relpath(path, home)] = filecheck.read(path)
    return files


def whole(rel, data):
    base = os.path.basename(rel)
    if ".damaged-" in base:
        return True
    if base == "settings.reg":
        return filecheck.settings_whole(data)
    if base == "Corvent.sav":
        return filecheck.saved_game_whole(data)
    if base.endswith(".cvs") or base == "Scores.cv2":
        return filecheck.score_entries(data) is not None
    if base == "index.txt":
        return filecheck.replay_index_whole(data)
    return True


def sandbox_entries(home):
    path = os.path.join(folder_of(home, "common"), "Sandbox.cvs")
    if not os.path.isfile(path) or os.path.getsize(path) > 4096:
        return 0
    entries = filecheck.score_entries(filecheck.read(path))
    return len(entries) if entries else 0


class Case:
    def __init__(self, top, template, rel, where, fault):
        self.name = "%s / %s" % (rel, fault)
        self.home = os.path.join(top, "case-%s-%s" % (rel.replace("/", "-"), fault.replace(" ", "")))
        self.rel, self.where, self.fault = rel, where, fault
        self.template = template
        self.mounted = False
        self.prefix = ()
        self.victim = None

    @property
    def path(self):
        return os.path.join(folder_of(self.home, self.where), self.rel)

    def set_up(self):
        if self.fault == "full disk":
            os.makedirs(self.home)
            if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", self.home],
                              stderr=subprocess.DEVNULL).returncode != 0:
                return "no tmpfs mount (needs root)"
            self.mounted = True
            for entry in os.listdir(self.template):
                src = os.path.join(self.template, entry)
                dst = os.path.join(self.home, entry)
                (shutil.copytree if os.path.isdir(src) else shutil.copy2)(src, dst)
        else:
            shutil.copytree(self.template, self.home, symlinks=True)
        # The settings and the saved game stay only in their own rows: with them the menus
        # open elsewhere than the script, which was written from empty settings, expects.
        for rel, where in (("settings.reg", "user"), ("Corvent.sav", "user")):
            if rel != self.rel:
                os.remove(os.path.join(folder_of(self.home, where), rel))
        path = self.path
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if self.rel.startswith("GameRooms/"):
            self.port = lobby_settings(self.home)
        self.before = snapshot(self.home)
        self.original = self.before.get(os.path.relpath(path, self.home))
        self.entries_before = sandbox_entries(self.home)
        if self.fault in ("folder", "fifo", "symlink", "garbage", "1 GB") and os.path.lexists(path):
            os.remove(path)
        if self.fault == "folder":
            os.makedirs(path)
        elif self.fault == "fifo":
            os.mkfifo(path)
        elif self.fault == "symlink":
            self.victim = os.path.join(self.home, "victim-notes.txt")
            with open(self.victim, "w") as f:
                f.write("the victim's own notes\n")
            if self.where == "common":
                os.chmod(os.path.dirname(path), 0o1777)
            elif os.geteuid() == 0:
                os.chown(self.victim, NOBODY, NOBODY)
            os.symlink(self.victim, path)
            self.victim_bytes = filecheck.read(self.victim)
        elif self.fault == "garbage":
            rng = random.Random(self.name)
            with open(path, "wb") as f:
                f.write(bytes(rng.getrandbits(8) for _ in range(3000)))
        elif self.fault == "1 GB":
            with open(path, "wb") as f:
                f.truncate(1 << 30)
        elif self.fault == "read-only":
            folder = os.path.dirname(path)
            if os.geteuid() == 0:
                os.chown(folder, NOBODY, NOBODY)
                os.chmod(folder, 0o755)
                self.prefix = ("setpriv", "--bounding-set",
                               "-dac_override,-dac_read_search,-fowner", "--")
            else:
                os.chmod(folder, 0o500)
        elif self.fault == "full disk":
            with open(os.path.join(self.home, "filler"), "wb") as f:
                try:
                    while True:
                        f.write(b"\0" * 65536)
                        f.flush()
                except OSError:
                    pass
        self.faulted = snapshot(self.home)
        return None

    def tear_down(self):
        if self.mounted:
            subprocess.run(["umount", self.home])
        if os.path.isdir(self.home):
            for folder, dirs, _ in os.walk(self.home):
                for d in dirs:
                    p = os.path.join(folder, d)
                    if not os.path.islink(p):
                        try:
                            os.chown(p, os.geteuid(), os.getegid())
                            os.chmod(p, 0o700)
                        except OSError:
                            pass
            shutil.rmtree(self.home, ignore_errors=True)
        shutil.rmtree(self.home + "-run", ignore_errors=True)

    def judge(self, code, err):
        log_path = os.path.join(folder_of(self.home, "user"), "log.txt")
        log = ""
        if os.path.isfile(log_path) and os.path.getsize(log_path) < (64 << 20):
            log = filecheck.read(log_path).decode("latin-1")
        base = os.path.basename(self.rel)
        told = base in err or base in log
        after = snapshot(self.home)
        rel = os.path.relpath(self.path, self.home)
        copies = [r for r in after if os.path.basename(r).startswith(base + ".damaged-")]
        # What became of the file the fault stands in.
        faulted = self.faulted.get(rel)
        if self.rel == "log.txt" and self.fault in ("read-only", "full disk"):
            now = after.get(rel)
            fate = "appended to" if now is not None and faulted is not None and \
                now.startswith(faulted) and now != faulted else "untouched"
        elif self.rel == "log.txt" and self.fault in ("garbage", "1 GB") and \
                os.path.isfile(self.path):
            size = os.path.getsize(self.path)
            if self.fault == "1 GB":
                fate = "appended to" if size > 1 << 30 else "untouched"
            else:
                fate = "appended to" if filecheck.read(self.path).startswith(faulted) else "REPLACED"
            told = "n/a (nothing to tell)"
        elif self.rel == "GameRooms/logins" and self.fault == "read-only" and \
                self.faulted.get(rel) == snapshot(self.home).get(rel):
            fate = "untouched"
            told = "n/a (only read here)"
        elif self.rel == "Scores.cv2" and self.fault in ("garbage", "1 GB"):
            fate = "rewritten (the game only writes it)"
            told = "n/a (never read)"
        elif self.fault == "symlink":
            victim_ok = filecheck.read(self.victim) == self.victim_bytes
            fate = "link's target untouched" if victim_ok else "LINK'S TARGET WRITTEN"
        elif self.fault == "garbage":
            kept = [r for r in copies if after[r] == self.faulted.get(rel)]
            fate = "kept aside" if kept else ("untouched" if after.get(rel) == self.faulted.get(rel)
                                              else "REPLACED, NOT KEPT")
        elif self.fault == "1 GB":
            size = os.path.getsize(self.path) if os.path.isfile(self.path) else 0
            moved = [r for r in os.listdir(os.path.dirname(self.path))
                     if r.startswith(base + ".damaged-")]
            fate = "moved aside" if moved else ("untouched" if size == 1 << 30 else "REPLACED")
        elif self.fault in ("folder", "fifo"):
            fate = "untouched" if os.path.lexists(self.path) and not os.path.isfile(self.path) \
                else "REPLACED"
        elif self.rel == "Corvent.sav" and after.get(rel) is None and faulted is not None:
            fate = "removed when the next game started"
        else:
            fate = "untouched" if after.get(rel) == self.faulted.get(rel) else "rewritten"
            if self.fault in ("read-only", "full disk") and self.original is not None:
                if after.get(rel) is not None and not whole(rel, after[rel]):
                    fate = "TORN"
        torn = [r for r, data in after.items() if not whole(r, data)]
        entries_after = sandbox_entries(self.home)
        lost = self.entries_before - entries_after
        if self.rel == "Sandbox.cvs" and self.fault in ("garbage", "1 GB", "folder", "fifo",
                                                         "symlink"):
            lost = 0  # the fault replaced the table itself; its bytes are what is kept
        return {"end": code, "told": told, "fate": fate, "torn": torn,
                "entries": "%d -> %d" % (self.entries_before, entries_after), "lost": max(lost, 0)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--only", help="files of the table, e.g. settings.reg,Sandbox.cvs")
    parser.add_argument("--quick", action="store_true", help="only " + ", ".join(QUICK))
    parser.add_argument("--verbose", action="store_true", help="print each run's standard error")
    args = parser.parse_args()

    top = tempfile.mkdtemp(prefix="corvent-fault-table-")
    bad = untold = 0
    try:
        GAME.append(os.path.join(top, "corvent"))
        shutil.copy2(os.path.join(args.build, "corvent"), GAME[0])
        script = write_script(args.build, top)
        template = make_template(args.build, top, script)
        print("| file | fault | end | told | the file | other files | Sandbox.cvs entries |")
        print("|---|---|---|---|---|---|---|")
        for rel, where in FILES:
            if args.only and rel not in args.only.split(","):
                continue
            for fault in (QUICK if args.quick else FAULTS):
                case = Case(top, template, rel, where, fault)
                try:
                    skipped = case.set_up()
                    if skipped:
                        print("| %s | %s | skipped: %s | | | | |" % (rel, fault, skipped))
                        continue
                    if rel.startswith("GameRooms/"):
                        code, err = play_lobby(args.build, case.home, case.port, case.prefix)
                    else:
                        code, err = play(args.build, case.home, script, case.prefix)
                    r = case.judge(code, err)
                    if args.verbose:
                        print("    " + err.strip().replace("\n", "\n    "), file=sys.stderr)
                finally:
                    case.tear_down()
                others = "whole" if not r["torn"] else "TORN: " + ", ".join(r["torn"])
                print("| %s | %s | %s | %s | %s | %s | %s |" %
                      (rel, fault, "exit %s" % r["end"] if r["end"] != "hung" else "HUNG",
                       r["told"] if isinstance(r["told"], str) else ("yes" if r["told"] else "NO"),
                       r["fate"], others, r["entries"]))
                sys.stdout.flush()
                if r["told"] is False:
                    untold += 1
                if r["end"] not in (0,) or r["torn"] or r["lost"] or r["fate"].isupper() or \
                        any(w.isupper() and len(w) > 2 for w in r["fate"].split()):
                    bad += 1
        print("\n%d case(s) with a hung or failed run, a torn file, a lost entry or a file "
              "replaced; %d not told" % (bad, untold))
        return 1 if bad else 0
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
