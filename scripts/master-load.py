#!/usr/bin/env python3
"""A bounded local load loop against corvent-master on the loopback address.

Starts its own corvent-master (temporary database) on 127.0.0.1 and reports ROOMS rooms.
Then, by default, sends REPORTS room reports and LISTS list requests, each on a new HTTP/1.0
connection as the game makes them, from WORKERS processes, and prints requests per second
and latency percentiles for each kind.

With --attack N it measures honest clients under attack instead: for --seconds it runs
honest lists (as fast as WORKERS processes can) and honest reports (--report-rate a
second), first alone and then while N attacking connections are held open from other
loopback addresses (127.0.0.2 upward, --attack-addresses of them): half send a request one
byte every --loris-interval seconds (slow loris), half connect and send nothing; a closed
one is opened again at once. Last it sends SIGTERM with the attack still open and times the
stop. Everything stops by itself: every request gives up after 10 s, every phase after its
time.

    scripts/master-load.py [--build build] [--reports 10000] [--lists 10000] [--workers 4]
    scripts/master-load.py --attack 2000 [--seconds 20] [--rooms 200]
"""
import argparse
import multiprocessing
import os
import selectors
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse

HOST = "127.0.0.1"
TIMEOUT = 10.0
LIST = b"GET /cgi-bin/cvserverlist.pl HTTP/1.0\r\nContent-type: text\r\nPragma: no-cache\r\n" \
       b"Cache-Control: no-cache\r\n\r\n\r\n\r\n"


def start_master(program, folder, extra, who="master-load"):
    """corvent-master on a free loopback port with its database in `folder`; (process, port)."""
    out = open(os.path.join(folder, "out"), "w+")
    proc = subprocess.Popen([program, "--bind", HOST, "--port", "0", "--db",
                             os.path.join(folder, "master.db"), "--log-level", "quiet",
                             "--rooms-per-address", "100000"] + extra,
                            stdout=out, stderr=subprocess.DEVNULL)
    for _ in range(400):
        out.seek(0)
        text = out.read()
        if "listening" in text:
            return proc, int(text.strip().rsplit(":", 1)[1])
        time.sleep(0.05)
    proc.kill()
    sys.exit(f"{who}: corvent-master did not start")


def report_request(room, players):
    body = urllib.parse.urlencode({
        "id": f"00000000-0000-0000-0000-{room:012X}", "name": f"Load room {room}",
        "location": "Loopback", "notes": "load test", "port": 25121,
        "totalplayers": players % 50, "onlineplayers": players % 7, "active": 1}).encode()
    return (b"POST /cgi-bin/cvupdateserver.pl HTTP/1.0\r\n"
            b"Content-type: application/x-www-form-urlencoded\r\nPragma: no-cache\r\n"
            b"Cache-Control: no-cache\r\nContent-length: " + str(len(body)).encode() +
            b"\r\n\r\n" + body + b"\r\n")


def exchange(port, request):
    """One request on a new connection, read to its end; (seconds, ok)."""
    started = time.perf_counter()
    try:
        with socket.create_connection((HOST, port), timeout=TIMEOUT) as s:
            s.settimeout(TIMEOUT)
            s.sendall(request)
            first = b""
            while True:
                piece = s.recv(65536)
                if not piece:
                    break
                if not first:
                    first = piece[:16]
                if time.perf_counter() - started > TIMEOUT:
                    raise TimeoutError()
        ok = first.startswith(b"HTTP/1.") and first[9:12] == b"200"
    except OSError:
        ok = False
    return time.perf_counter() - started, ok


def worker(port, kind, rooms, count, deadline, rate, results):
    """Sends `count` requests (or until `deadline`); puts its latencies and failures."""
    latencies, failures, index = [], 0, 0
    next_at = time.perf_counter()
    while index < count and time.time() < deadline:
        if rate:
            next_at += 1.0 / rate
            pause = next_at - time.perf_counter()
            if pause > 0:
                time.sleep(pause)
        request = LIST if kind == "list" else report_request(index % rooms, index)
        seconds, ok = exchange(port, request)
        latencies.append(seconds)
        failures += 0 if ok else 1
        index += 1
    results.put((kind, latencies, failures))


def run(port, jobs, rooms, seconds=None):
    """jobs: (kind, processes, count each, rate each); returns {kind: (elapsed, lat, fail)}."""
    results = multiprocessing.Queue()
    deadline = time.time() + (seconds if seconds else 3600)
    procs = []
    for kind, processes, count, rate in jobs:
        for p in range(processes):
            procs.append(multiprocessing.Process(
                target=worker, args=(port, kind, rooms, count, deadline, rate, results)))
    started = time.perf_counter()
    for p in procs:
        p.start()
    gathered = {}
    for _ in procs:
        kind, latencies, failures = results.get()
        lat, fail = gathered.get(kind, ([], 0))
        gathered[kind] = (lat + latencies, fail + failures)
    for p in procs:
        p.join()
    elapsed = time.perf_counter() - started
    return {kind: (elapsed, sorted(lat), fail) for kind, (lat, fail) in gathered.items()}


def summary(name, elapsed, latencies, failures):
    if not latencies:
        print(f"{name}: no requests")
        return

    def pct(p):
        return latencies[min(len(latencies) - 1, int(len(latencies) * p))] * 1000

    count = len(latencies)
    print(f"{name}: {count} requests in {elapsed:.2f} s = {count / elapsed:.0f} requests/s; "
          f"latency median {pct(0.5):.2f} ms, p99 {pct(0.99):.2f} ms, "
          f"max {latencies[-1] * 1000:.2f} ms; failures {failures}", flush=True)


def attacker(port, total, addresses, interval, stop_at, ready, status):
    """Holds `total` slow-loris and idle connections open until `stop_at` or told to stop."""
    selector = selectors.DefaultSelector()
    loris_request = b"GET /cgi-bin/cvserverlist.pl HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "
    conns = {}  # socket -> [kind, next byte time, connected]
    opened = [0]

    def open_one(slot):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.bind((f"127.0.0.{2 + slot % addresses}", 0))
            s.connect_ex((HOST, port))
        except OSError:
            s.close()
            return
        conns[s] = [slot, "loris" if slot % 2 == 0 else "idle", 0.0, False]
        selector.register(s, selectors.EVENT_READ | selectors.EVENT_WRITE)
        opened[0] += 1

    def drop(s):
        slot = conns.pop(s)[0]
        selector.unregister(s)
        s.close()
        return slot

    for slot in range(total):
        open_one(slot)
    reported = False
    while time.time() < stop_at and not os.path.exists(status + ".stop"):
        now = time.time()
        for key, events in selector.select(timeout=0.2):
            s = key.fileobj
            state = conns.get(s)
            if state is None:
                continue
            if events & selectors.EVENT_WRITE and not state[3]:
                if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) != 0:
                    open_one(drop(s))
                    continue
                state[3] = True
                selector.modify(s, selectors.EVENT_READ)
                if state[1] == "loris":
                    try:
                        s.send(loris_request[:1])
                    except OSError:
                        pass
                    state[2] = now + interval
            elif events & selectors.EVENT_READ:
                try:
                    data = s.recv(4096)
                except OSError:
                    data = b""
                if not data:  # closed by the server: come back at once
                    open_one(drop(s))
        for s, state in list(conns.items()):
            if state[1] == "loris" and state[3] and now >= state[2]:
                try:
                    s.send(b"a")
                    state[2] = now + interval
                except OSError:
                    open_one(drop(s))
        established = sum(1 for state in conns.values() if state[3])
        with open(status, "w") as f:
            f.write(f"{established} {opened[0]}\n")
        if not reported and established >= total * 0.95:
            ready.set()
            reported = True
    for s in list(conns):
        s.close()


def attack_status(status):
    try:
        with open(status) as f:
            established, opened = f.read().split()
            return int(established), int(opened)
    except (OSError, ValueError):
        return 0, 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--program", help="corvent-master to run (default: BUILD's)")
    parser.add_argument("--reports", type=int, default=10000)
    parser.add_argument("--lists", type=int, default=10000)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--rooms", type=int, default=200, help="distinct rooms reported")
    parser.add_argument("--attack", type=int, default=0, help="attacking connections")
    parser.add_argument("--attack-addresses", type=int, default=100)
    parser.add_argument("--loris-interval", type=float, default=4.0)
    parser.add_argument("--seconds", type=float, default=20.0, help="each attack phase")
    parser.add_argument("--report-rate", type=float, default=50.0, help="honest reports a second")
    parser.add_argument("--master-option", action="append", default=[],
                        help="passed on to corvent-master (repeatable)")
    args = parser.parse_args()
    program = args.program or os.path.join(args.build, "tools", "master", "corvent-master")
    with tempfile.TemporaryDirectory() as folder:
        proc, port = start_master(program, folder, args.master_option)
        try:
            run(port, [("report", 1, args.rooms, 0)], args.rooms)
            if not args.attack:
                rounds = run(port, [("report", args.workers, args.reports // args.workers, 0)],
                             args.rooms)
                summary("reports", *rounds["report"])
                rounds = run(port, [("list", args.workers, args.lists // args.workers, 0)],
                             args.rooms)
                summary(f"lists of {args.rooms} rooms", *rounds["list"])
                return
            mixed = [("list", args.workers, 10 ** 9, 0), ("report", 1, 10 ** 9, args.report_rate)]
            rounds = run(port, mixed, args.rooms, args.seconds)
            summary(f"no attack: lists of {args.rooms} rooms", *rounds["list"])
            summary("no attack: reports", *rounds["report"])

            status = os.path.join(folder, "attack")
            ready = multiprocessing.Event()
            attack = multiprocessing.Process(target=attacker, args=(
                port, args.attack, args.attack_addresses, args.loris_interval,
                time.time() + 3 * args.seconds + 30, ready, status))
            attack.start()
            ready.wait(15)
            established, opened = attack_status(status)
            print(f"attack: {established} of {args.attack} connections open "
                  f"({opened} opened so far)", flush=True)
            rounds = run(port, mixed, args.rooms, args.seconds)
            established, opened = attack_status(status)
            summary(f"under attack: lists of {args.rooms} rooms", *rounds["list"])
            summary("under attack: reports", *rounds["report"])
            print(f"attack: {established} connections open at the end, {opened} opened in all",
                  flush=True)
            started = time.perf_counter()
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(10)
                print(f"SIGTERM under attack: stopped in {time.perf_counter() - started:.2f} s",
                      flush=True)
            except subprocess.TimeoutExpired:
                print("SIGTERM under attack: still running after 10 s (killed)", flush=True)
            open(status + ".stop", "w").close()
            attack.join(10)
            if attack.is_alive():
                attack.terminate()
        finally:
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


if __name__ == "__main__":
    main()
