#!/usr/bin/env python3
"""A bounded load run of corvent-master's world scores on the loopback address.

Plays GAMES whole standard games in the real program first (headless, seeds 1 up, the
script corvent-autoplay-script writes for each seed; a seed it finds no game for is passed
over), then starts its own corvent-master
(temporary database, --score-data BUILD/data) on 127.0.0.1 and posts SUBMISSIONS replays
from WORKERS threads, each on a new HTTP/1.0 connection as the game sends them. Of every
ten submissions six are a game under a new entry name (the first of each game enters the
table, the rest count once), and one each is: the claimed score raised by one, a byte in the
middle changed (checksum made right), the game version changed, and a damaged checksum. A
"busy" answer (queue full or rate limit) is sent again after the seconds it names. Then it
asks for every result until none is pending and counts them: nothing may be lost (every
submission ends accepted or refused), refusals are counted by reason. Last it sends LISTS
requests for the world table from WORKERS processes and prints requests per second and
latency percentiles. Every request gives up after 10 s; the whole run after --limit s.

    scripts/scores-load.py [--build build] [--games 12] [--submissions 1000] [--lists 10000]
"""
import argparse
import collections
import concurrent.futures
import hashlib
import importlib.util
import multiprocessing
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse

HOST = "127.0.0.1"
HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("master_load",
                                               os.path.join(HERE, "master-load.py"))
master_load = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(master_load)
TIMEOUT = 10.0


def fnv32(data):
    h = 0x811c9dc5
    for b in data:
        h = ((h ^ b) * 0x01000193) & 0xffffffff
    return h


def with_checksum(body):
    return bytes(body) + struct.pack("<I", fnv32(body))


def varint(data, at):
    value, shift = 0, 0
    while True:
        b = data[at]
        at += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return value, at


def put_varint(value):
    out = bytearray()
    while True:
        b = value & 0x7F
        value >>= 7
        out.append(b | (0x80 if value else 0))
        if not value:
            return bytes(out)


def result_at(data, name=b"Player1"):
    """Where the replay's result starts (its flag byte), found by its recorded name."""
    at = data.rfind(bytes([1, len(name)]) + name, 0, len(data) - 4)
    if at < 0:
        raise ValueError("no result named Player1")
    return at


def renamed(data, new):
    body = bytearray(data[:-4])
    at = result_at(data)
    body[at + 1:at + 2 + len(b"Player1")] = put_varint(len(new)) + new
    return with_checksum(body)


def score_raised(data):
    body = bytearray(data[:-4])
    at = result_at(data) + 2 + len(b"Player1")
    score, end = varint(body, at)
    body[at:end] = put_varint(score + 1)
    return with_checksum(body)


def byte_changed(data):
    body = bytearray(data[:-4])
    body[len(body) // 2] ^= 0x10
    return with_checksum(body)


def version_changed(data):
    body = bytearray(data[:-4])
    body[7] = ord("9") if body[7] != ord("9") else ord("8")  # the version's first character
    return with_checksum(body)


def checksum_damaged(data):
    body = bytearray(data)
    body[-1] ^= 0xFF
    return bytes(body)


def play_game(build, src, folder, seed):
    """One whole game in the real program; its replay's bytes (the longest one written), or
    None when the script writer found no whole game for this seed."""
    try:
        return play_game_or_fail(build, src, folder, seed)
    except subprocess.CalledProcessError:
        return None


def play_game_or_fail(build, src, folder, seed):
    writer, game = os.path.join(folder, f"writer{seed}"), os.path.join(folder, f"game{seed}")
    os.makedirs(writer)
    os.makedirs(game)
    env = dict(os.environ, XDG_CONFIG_HOME=writer, XDG_DATA_HOME=writer,
               CORVENT_COMMON_DATA_HOME="")
    subprocess.run([os.path.join(build, "tools/autoplay/corvent-autoplay-script"), "--data",
                    os.path.join(build, "data"), "--seed", str(seed), "--menu",
                    os.path.join(src, "tests/e2e/standard_game_full_menu.txt"), "--after",
                    os.path.join(src, "tests/e2e/standard_game_full_end.txt"),
                    "--max-minutes", "4", "--boards", "1", "--out",
                    os.path.join(game, "full.txt")], env=env, check=True, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, XDG_CONFIG_HOME=game, XDG_DATA_HOME=game, CORVENT_COMMON_DATA_HOME="")
    subprocess.run([os.path.join(build, "corvent"), "--headless", "--seed", str(seed),
                    "--script", "full.txt"], cwd=game, env=env, check=True, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    replays = os.path.join(game, "Orvane", "Corvent", "Replays")
    files = [os.path.join(replays, f) for f in os.listdir(replays) if f.endswith(".cvr")]
    with open(max(files, key=os.path.getsize), "rb") as f:
        return f.read()


def start_master(program, build, folder, workers):
    return master_load.start_master(
        program, folder, ["--score-data", os.path.join(build, "data"), "--score-workers",
                          str(workers), "--score-submissions-per-minute", "1000000"],
        "scores-load")


def exchange(port, request):
    """One request on a new connection; (seconds, status, body), status 0 on failure."""
    started = time.perf_counter()
    try:
        with socket.create_connection((HOST, port), timeout=TIMEOUT) as s:
            s.settimeout(TIMEOUT)
            s.sendall(request)
            data = b""
            while time.perf_counter() - started < TIMEOUT:
                piece = s.recv(65536)
                if not piece:
                    break
                data += piece
    except OSError:
        return time.perf_counter() - started, 0, b""
    head, _, body = data.partition(b"\r\n\r\n")
    match = re.match(rb"HTTP/1\.1 (\d{3})", head)
    return time.perf_counter() - started, int(match.group(1)) if match else 0, body


def post(port, body):
    return exchange(port, b"POST /scores HTTP/1.0\r\nContent-Length: " +
                    str(len(body)).encode() + b"\r\n\r\n" + body)


def get(port, target):
    return exchange(port, b"GET " + target.encode() + b" HTTP/1.0\r\n\r\n")


def submit(port, body, deadline):
    """Posts until the answer is not busy; (status, text, retries)."""
    retries = 0
    while time.time() < deadline:
        _, status, text = post(port, body)
        if status in (429, 503):
            retries += 1
            time.sleep(min(5.0, float(text.split()[1])) if text.startswith(b"busy ") else 1.0)
            continue
        return status, text.decode("utf-8", "replace"), retries
    return 0, "gave up", retries


def list_worker(port, target, count, results):
    latencies, failures = [], 0
    for _ in range(count):
        seconds, status, _ = get(port, target)
        latencies.append(seconds)
        failures += status != 200
    results.put((latencies, failures))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--program", help="corvent-master to run (default: BUILD's)")
    parser.add_argument("--games", type=int, default=12)
    parser.add_argument("--submissions", type=int, default=1000)
    parser.add_argument("--lists", type=int, default=10000)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--score-workers", type=int, default=2)
    parser.add_argument("--limit", type=float, default=900.0, help="seconds the run may take")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    src = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    program = args.program or os.path.join(build, "tools/master/corvent-master")
    deadline = time.time() + args.limit
    with tempfile.TemporaryDirectory() as folder:
        started = time.perf_counter()
        with concurrent.futures.ThreadPoolExecutor(args.workers) as pool:
            # Seeds whose script writer finds no whole game are passed over.
            played = pool.map(lambda s: play_game(build, src, folder, s),
                              range(1, 3 * args.games + 1))
            games = [g for g in played if g][:args.games]
        print(f"{len(games)} games played in {time.perf_counter() - started:.1f} s, "
              f"replays {min(map(len, games))} to {max(map(len, games))} bytes", flush=True)
        bodies = []
        for i in range(args.submissions):
            game = games[i % len(games)]
            kind = ["named"] * 6 + ["score", "byte", "version", "checksum"]
            kind = kind[(i // len(games)) % 10]
            body = {"named": lambda g: renamed(g, f"Load {i}".encode()), "score": score_raised,
                    "byte": byte_changed, "version": version_changed,
                    "checksum": checksum_damaged}[kind](game)
            bodies.append((kind, body))
        master, port = start_master(program, build, folder, args.score_workers)
        try:
            started = time.perf_counter()
            with concurrent.futures.ThreadPoolExecutor(args.workers) as pool:
                answers = list(pool.map(lambda kb: submit(port, kb[1], deadline), bodies))
            posted = time.perf_counter() - started
            ids, outcome, waiting = {}, collections.Counter(), []
            retries = sum(a[2] for a in answers)
            for (kind, body), (status, text, _) in zip(bodies, answers):
                if status == 202 or (status == 200 and text.startswith("pending")):
                    # The same bytes sent while the first was waiting follow its result.
                    id_ = hashlib.sha256(body).hexdigest()
                    ids.setdefault(id_, kind)
                    waiting.append((id_, status == 202))
                elif status == 400:
                    outcome["refused at once: " + text.split("\n")[0][8:]] += 1
                elif status == 200:
                    outcome["known already: " + text.split("\n")[0]] += 1
                else:
                    outcome[f"lost: {status} {text.strip()}"] += 1
            results = {}
            while len(results) < len(ids) and time.time() < deadline:
                for id_ in [i for i in ids if i not in results]:
                    _, status, text = get(port, "/scores/result?id=" + id_)
                    if status == 200 and not text.startswith(b"pending"):
                        results[id_] = text.decode("utf-8", "replace")
                time.sleep(0.2)
            verified = time.perf_counter() - started
            for id_, queued in waiting:
                text = results.get(id_)
                what = "" if queued else "known already (pending), then "
                if text is None:
                    outcome["lost: still pending"] += 1
                elif text.startswith("accepted"):
                    outcome[what + "accepted (a game's first entry, or counted once)"] += 1
                else:
                    outcome[what + "refused: " +
                            re.sub(r"\d+", "N", text.split("\n")[1][7:])] += 1
            print(f"{len(bodies)} submissions posted in {posted:.1f} s ({retries} busy answers "
                  f"sent again), all results known after {verified:.1f} s", flush=True)
            for what, count in sorted(outcome.items()):
                print(f"  {count:5d} {what}")
            top = games[0]
            hash_at = top.find(b"Sandbox") + len(b"Sandbox") + 8
            length, at = varint(top, hash_at)
            set_hash = top[at:at + length].decode()
            target = "/scores?" + urllib.parse.urlencode({"set": "Sandbox", "hash": set_hash})
            _, _, table = get(port, target)
            rows = table.decode("utf-8", "replace").strip().split("\n")[1:]
            print(f"world table of Sandbox: {len(rows)} rows (one a game, at most ten)",
                  flush=True)
            lost = sum(c for w, c in outcome.items() if w.startswith("lost"))
            queue = multiprocessing.Queue()
            each = args.lists // args.workers
            procs = [multiprocessing.Process(target=list_worker, args=(port, target, each, queue))
                     for _ in range(args.workers)]
            started = time.perf_counter()
            for p in procs:
                p.start()
            latencies, failures = [], 0
            for _ in procs:
                lat, fail = queue.get()
                latencies += lat
                failures += fail
            for p in procs:
                p.join()
            elapsed = time.perf_counter() - started
            latencies.sort()

            def pct(p):
                return latencies[min(len(latencies) - 1, int(len(latencies) * p))] * 1000

            print(f"world table: {len(latencies)} requests in {elapsed:.2f} s = "
                  f"{len(latencies) / elapsed:.0f} requests/s; latency median {pct(0.5):.2f} ms, "
                  f"p99 {pct(0.99):.2f} ms, max {latencies[-1] * 1000:.2f} ms; "
                  f"failures {failures}", flush=True)
        finally:
            master.terminate()
            master.wait(timeout=10)
    sys.exit(1 if lost or failures else 0)


if __name__ == "__main__":
    main()
