#!/usr/bin/env python3
"""A bounded local load loop against corvent-master on the loopback address.

Starts its own corvent-master (temporary database), then sends REPORTS room reports and
LISTS list requests, each on a new connection as the game does, from WORKERS threads. Prints
requests per second and latency percentiles for each kind.

    scripts/master-load.py [--build build] [--reports 10000] [--lists 10000] [--workers 4]
"""
import argparse
import http.client
import os
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse


def start_master(build, folder):
    program = os.path.join(build, "tools", "master", "corvent-master")
    out = open(os.path.join(folder, "out"), "w+")
    proc = subprocess.Popen([program, "--bind", "127.0.0.1", "--port", "0", "--db",
                             os.path.join(folder, "rooms.db"), "--log-level", "quiet",
                             "--rooms-per-address", "1000"],
                            stdout=out, stderr=subprocess.DEVNULL)
    for _ in range(200):
        out.seek(0)
        text = out.read()
        if "listening" in text:
            return proc, int(text.strip().rsplit(":", 1)[1])
        time.sleep(0.05)
    proc.kill()
    sys.exit("master-load: corvent-master did not start")


def run(port, count, workers, make_request):
    latencies = []
    lock = threading.Lock()
    next_index = [0]
    failures = [0]

    def worker():
        local = []
        while True:
            with lock:
                index = next_index[0]
                if index >= count:
                    break
                next_index[0] += 1
            method, path, body, headers = make_request(index)
            started = time.perf_counter()
            try:
                connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
                connection.request(method, path, body=body, headers=headers)
                answer = connection.getresponse()
                answer.read()
                connection.close()
                ok = answer.status == 200
            except OSError:
                ok = False
            local.append(time.perf_counter() - started)
            if not ok:
                with lock:
                    failures[0] += 1
        with lock:
            latencies.extend(local)

    threads = [threading.Thread(target=worker) for _ in range(workers)]
    started = time.perf_counter()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    elapsed = time.perf_counter() - started
    latencies.sort()
    return elapsed, latencies, failures[0]


def summary(name, count, elapsed, latencies, failures):
    def pct(p):
        return latencies[min(len(latencies) - 1, int(len(latencies) * p))] * 1000

    print(f"{name}: {count} requests in {elapsed:.2f} s = {count / elapsed:.0f} requests/s; "
          f"latency median {pct(0.5):.2f} ms, p99 {pct(0.99):.2f} ms, max {latencies[-1] * 1000:.2f} ms; "
          f"failures {failures}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--reports", type=int, default=10000)
    parser.add_argument("--lists", type=int, default=10000)
    parser.add_argument("--workers", type=int, default=4)
    parser.add_argument("--rooms", type=int, default=200, help="distinct rooms reported")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        proc, port = start_master(args.build, folder)
        try:
            def report(index):
                room = index % args.rooms
                body = urllib.parse.urlencode({
                    "id": f"00000000-0000-0000-0000-{room:012X}", "name": f"Load room {room}",
                    "location": "Loopback", "notes": "load test", "port": 25121,
                    "totalplayers": index % 50, "onlineplayers": index % 7, "active": 1})
                return ("POST", "/cgi-bin/cvupdateserver.pl", body,
                        {"Content-type": "application/x-www-form-urlencoded"})

            def listing(index):
                return ("GET", "/cgi-bin/cvserverlist.pl", None, {})

            summary("reports", args.reports, *run(port, args.reports, args.workers, report))
            summary(f"lists of {args.rooms} rooms", args.lists,
                    *run(port, args.lists, args.workers, listing))
        finally:
            proc.terminate()
            proc.wait()


if __name__ == "__main__":
    main()
