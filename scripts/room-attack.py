#!/usr/bin/env python3
"""Bounded attacks on a real corvent-room on the loopback address, with two bystanders
chatting through each one.

For every mode the script starts its own corvent-room (a temporary data folder, a free
loopback port), logs in two bystanders that chat to each other a few times a second, lets
them chat for a while without an attack and then through the attack, and prints their chat
latency (median, 99th percentile, maximum), the chats lost, whether a bystander was dropped,
the room's CPU (share of one core) and what the attack achieved. Everything is spoken from
this file's own code: the connection layer's datagrams, the bit stream and the room
messages. It sends only to 127.0.0.1 (the handshake flood from 127.0.0.2, another loopback
host), and every loop is bounded in count and time.

    scripts/room-attack.py [--build build] [--modes all|m1,m2] [--baseline 4] [--attack 10]
"""
import argparse
import os
import random
import select
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time

LOOPBACK = "127.0.0.1"
# The handshake flood comes from another loopback host, as a stranger's would.
ATTACKER = "127.0.0.2"
MASK = 0x5EC0A11D  # the room key, also the handshake mask
ROOM_GUID = "5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5"  # the game's default room
VERSION = 16

CONNECT_REQUEST, CHALLENGE, CHALLENGE_REPLY = 0xEFEFEFEF, 0xCFCFCFCF, 0xCACACACA
DATA, DISCONNECT = 0xAFAFAFAF, 0xDCDCDCDC
UNRELIABLE, RELIABLE, ORDERED = 1, 2, 3  # channel bits of a message header
MAX_BODY = 986
RESEND_S = 1.0

PING, PONG = 0xD8A20015, 0xD8A20016
LOGIN, LOGIN_ANSWER = 0xD8A20025, 0xD8A20026
PLAYER_DETAILS, PLAYER_DETAILS_REQUEST = 0xD8A20027, 0xD8A20028
PLAYER_EDIT = 0xD8A20033
CHAT_MESSAGE = 0xD8A20040
POST_NEWS, NEWS_RESULT = 0xD8A20072, 0xD8A20074


def guid_bytes(text):
    return bytes.fromhex(text.replace("-", ""))


class Bits:
    """Most-significant-bit-first packing, as the room's bit stream does it."""

    def __init__(self, kind):
        self.value, self.count = 0, 0
        self.put(kind, 32)

    def put(self, value, n):
        self.value = (self.value << n) | (value & ((1 << n) - 1))
        self.count += n
        return self

    def id(self, value):
        return self.put(value & 0xFFFFFFFF, 32)

    def text(self, s):
        for c in s.encode("latin-1"):
            self.put(c, 8)
        return self.put(0, 8)

    def flag(self, on):
        return self.put(1 if on else 0, 1)

    def guid(self, raw):
        for b in raw:
            self.put(b, 8)
        return self

    def bytes(self):
        pad = (-self.count) % 8
        return (self.value << pad).to_bytes((self.count + pad) // 8, "big")


class Reader:
    def __init__(self, data):
        self.value, self.size, self.at = int.from_bytes(data, "big"), len(data) * 8, 0

    def get(self, n):
        if self.at + n > self.size:
            raise EOFError
        self.at += n
        return (self.value >> (self.size - self.at)) & ((1 << n) - 1)

    def int(self):
        v = self.get(32)
        return v - (1 << 32) if v & 0x80000000 else v

    def text(self):
        out = bytearray()
        while True:
            c = self.get(8)
            if c == 0:
                return out.decode("latin-1")
            out.append(c)


class Conn:
    """One connection of the connection layer: handshake, acknowledgements, the reliable and
    ordered channels (resent oldest first), and delivery in order."""

    def __init__(self, net, port, on_message):
        self.net, self.peer, self.on_message = net, (LOOPBACK, port), on_message
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind((LOOPBACK, 0))
        self.sock.setblocking(False)
        self.state, self.token = "requesting", 0
        self.last_send = self.last_receive = 0.0
        self.out = {RELIABLE: {}, ORDERED: {}}  # id -> [payload, last send]
        self.next_id = {RELIABLE: 0, ORDERED: 0}
        self.unreliable = []
        self.acks = {RELIABLE: [], ORDERED: []}
        self.seen_reliable = set()
        self.waiting, self.expected = {}, 0
        self.bytes_in = self.bytes_out = 0
        self.disconnected = False
        net.conns.append(self)

    def send_raw(self, data):
        try:
            self.bytes_out += self.sock.sendto(data, self.peer)
        except OSError:
            pass

    def queue(self, channel, payload):
        if channel == UNRELIABLE:
            self.unreliable.append(payload)
            return
        self.out[channel][self.next_id[channel]] = [payload, 0.0]
        self.next_id[channel] += 1

    def backlog(self):
        return len(self.out[ORDERED]) + len(self.out[RELIABLE])

    def close(self):
        if self.state == "connected":
            self.send_raw(struct.pack(">III", DISCONNECT, self.token, 2))
        self.state = "closed"
        self.sock.close()
        self.net.conns.remove(self)

    def on_datagram(self, data, now):
        self.bytes_in += len(data)
        if len(data) < 4:
            return
        kind = struct.unpack(">I", data[:4])[0]
        if kind == CHALLENGE and self.state == "requesting" and len(data) >= 8:
            self.token = struct.unpack(">I", data[4:8])[0] ^ MASK
            self.state, self.last_send = "replying", 0.0
        elif kind == DISCONNECT and len(data) >= 8:
            if struct.unpack(">I", data[4:8])[0] ^ MASK == self.token:
                self.state, self.disconnected = "closed", True
        elif kind == DATA and self.state in ("replying", "connected"):
            self.state, self.last_receive = "connected", now
            self.read_body(data[4:])

    def read_body(self, body):
        if len(body) < 4:
            return
        r, o, m = body[0], body[1], body[2]
        at = 4
        for channel, count in ((RELIABLE, r), (ORDERED, o)):
            for _ in range(count):
                if at + 4 > len(body):
                    return
                self.out[channel].pop(struct.unpack(">I", body[at:at + 4])[0], None)
                at += 4
        for _ in range(m):
            if at + 2 > len(body):
                return
            word = struct.unpack(">H", body[at:at + 2])[0]
            at += 2
            channel, length = word >> 14, word & 0x3FFF
            ident = None
            if channel in (RELIABLE, ORDERED):
                if at + 4 > len(body):
                    return
                ident = struct.unpack(">I", body[at:at + 4])[0]
                at += 4
            payload = body[at:at + length]
            at += length
            if len(payload) < length or channel == 0:
                continue
            if channel == UNRELIABLE:
                self.on_message(payload)
            elif channel == RELIABLE:
                self.acks[RELIABLE].append(ident)
                if ident not in self.seen_reliable:
                    self.seen_reliable.add(ident)
                    self.on_message(payload)
            else:
                self.acks[ORDERED].append(ident)
                if ident >= self.expected:
                    self.waiting[ident] = payload
        while self.expected in self.waiting:
            self.on_message(self.waiting.pop(self.expected))
            self.expected += 1

    def tick(self, now):
        if self.state == "requesting" and now - self.last_send > RESEND_S:
            self.last_send = now
            self.send_raw(struct.pack(">I", CONNECT_REQUEST))
        elif self.state == "replying" and now - self.last_send > RESEND_S:
            self.last_send = now
            self.send_raw(struct.pack(">II", CHALLENGE_REPLY, self.token))
        elif self.state == "connected":
            self.flush(now)

    def flush(self, now):
        acks = {c: self.acks[c][:255] for c in self.acks}
        for c in self.acks:
            del self.acks[c][:255]
        fill = 4 + 4 * (len(acks[RELIABLE]) + len(acks[ORDERED]))
        parts = []
        for channel in (ORDERED, RELIABLE):
            for ident in sorted(self.out[channel]):  # oldest first
                entry = self.out[channel][ident]
                if len(parts) >= 255 or fill + 6 + len(entry[0]) > MAX_BODY:
                    break
                if entry[1] and now - entry[1] < RESEND_S:
                    continue
                entry[1] = now
                parts.append(struct.pack(">HI", (channel << 14) | len(entry[0]), ident) + entry[0])
                fill += 6 + len(entry[0])
        while self.unreliable and len(parts) < 255 and fill + 2 + len(self.unreliable[0]) <= MAX_BODY:
            payload = self.unreliable.pop(0)
            parts.append(struct.pack(">H", (UNRELIABLE << 14) | len(payload)) + payload)
            fill += 2 + len(payload)
        if not parts and not acks[RELIABLE] and not acks[ORDERED] and now - self.last_send < 2.0:
            return
        self.last_send = now
        head = bytes([len(acks[RELIABLE]), len(acks[ORDERED]), len(parts), 0])
        ids = b"".join(struct.pack(">I", i) for i in acks[RELIABLE] + acks[ORDERED])
        self.send_raw(struct.pack(">I", DATA) + head + ids + b"".join(parts))


class Net:
    def __init__(self):
        self.conns = []

    def run(self, seconds, step=None, until=None):
        end = time.monotonic() + seconds
        while True:
            now = time.monotonic()
            if now >= end or (until and until()):
                return
            socks = [c.sock for c in self.conns]
            ready = select.select(socks, [], [], 0.005)[0] if socks else time.sleep(0.005) or []
            now = time.monotonic()
            by_sock = {c.sock: c for c in self.conns}
            for s in ready:
                for _ in range(256):
                    try:
                        data = s.recv(2048)
                    except (BlockingIOError, OSError):
                        break
                    if s in by_sock:
                        by_sock[s].on_datagram(data, now)
            for c in list(self.conns):
                c.tick(now)
            if step:
                step(now)


class Client:
    """A room client: logs in, chats, answers pings, records what it hears."""

    def __init__(self, net, port, name, code, password="pw"):
        self.name, self.code, self.password = name, code, password
        self.conn = Conn(net, port, self.on_message)
        self.player_id = None
        self.answers = []  # (login answer code, text)
        self.chats = []  # (sender id, response, text, time)
        self.other_chats = []  # texts of chats that were not a bystander's timed ones
        self.details = []
        self.news_results = []

    def connected(self):
        return self.conn.state == "connected"

    def login(self, new, name=None, password=None, code=None):
        m = Bits(LOGIN).id(0).text(name or self.name).text(code or self.code).id(VERSION)
        m.text(self.password if password is None else password).flag(new)
        m.guid(guid_bytes(ROOM_GUID))
        self.conn.queue(ORDERED, m.bytes())

    def chat(self, to, text):
        m = Bits(CHAT_MESSAGE).id(to).id(self.player_id).text(self.name).put(1, 8).text(text)
        self.conn.queue(ORDERED, m.bytes())

    def on_message(self, payload):
        try:
            r = Reader(payload)
            kind = r.get(32)
            if kind == LOGIN_ANSWER:
                code = r.get(32)
                text = ""
                if code in (1, 2):
                    ident = r.int()
                    text = r.text()
                    if self.player_id is None:
                        self.player_id = ident
                elif code in (4,):
                    r.get(32)
                    text = r.text()
                elif code in (11, 13):
                    text = r.text()
                self.answers.append((code, text))
            elif kind == CHAT_MESSAGE:
                r.int()
                sender = r.int()
                r.text()
                response = r.get(8)
                self.chats.append((sender, response, r.text(), time.monotonic()))
            elif kind == PING:
                ident, number = r.int(), r.get(8)
                self.conn.queue(UNRELIABLE, Bits(PONG).id(ident).put(number, 8).bytes())
            elif kind == PLAYER_DETAILS:
                self.details.append(r.int())
            elif kind == NEWS_RESULT:
                code = r.get(8)
                self.news_results.append((code, r.text()))
        except EOFError:
            pass


class Room:
    def __init__(self, build, folder, extra=(), start=True):
        self.program = os.path.join(build, "tools", "room", "corvent-room")
        self.folder, self.extra = folder, list(extra)
        self.port = free_port()
        self.err_path = os.path.join(folder, "stderr.txt")
        self.proc = None
        if start:
            self.start()

    def start(self, extra=()):
        err = open(self.err_path, "w")
        self.proc = subprocess.Popen(
            [self.program, "--data", self.folder, "--port", str(self.port), "--name", "Attack",
             "--log-level", "quiet"] + self.extra + list(extra),
            stdout=subprocess.DEVNULL, stderr=err)
        for _ in range(200):
            if "hosting" in self.said() or self.proc.poll() is not None:
                break
            time.sleep(0.02)

    def said(self):
        with open(self.err_path) as f:
            return f.read()

    def cpu_seconds(self):
        try:
            with open("/proc/%d/stat" % self.proc.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except OSError:
            return 0.0

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            return self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return self.proc.wait()

    def room_file(self):
        return os.path.join(self.folder, "GameRooms", ROOM_GUID + ".cvl")


def free_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((LOOPBACK, 0))
    port = s.getsockname()[1]
    s.close()
    return port


def code_for(n):
    return ("ATTACKCODE%05d" % n)[:15]


class Bystanders:
    """Two players who chat to each other a few times a second and time every chat."""

    def __init__(self, net, room, rate):
        self.net, self.rate = net, rate
        self.a = Client(net, room.port, "Bystander1", code_for(90001))
        self.b = Client(net, room.port, "Bystander2", code_for(90002))
        self.seq, self.next_at, self.sent = 0, 0.0, {}
        self.lat, self.lost_from = [], 0

    def log_in(self):
        self.net.run(10, until=lambda: self.a.connected() and self.b.connected())
        for c in (self.a, self.b):
            c.login(True)
        self.net.run(10, until=lambda: self.a.player_id is not None and self.b.player_id is not None)
        return self.a.player_id is not None and self.b.player_id is not None

    def step(self, now):
        if now >= self.next_at:
            self.next_at = now + 1.0 / self.rate
            for src, dst in ((self.a, self.b), (self.b, self.a)):
                self.seq += 1
                self.sent[self.seq] = now
                src.chat(dst.player_id, "bystander %d" % self.seq)
        for c in (self.a, self.b):
            while c.chats:
                sender, response, text, at = c.chats.pop(0)
                if text.startswith("bystander "):
                    seq = int(text.split()[1])
                    if seq in self.sent:
                        self.lat.append((at - self.sent.pop(seq)) * 1000)
                else:
                    c.other_chats.append(text)

    def phase(self, seconds, room, action=None):
        self.lat, self.sent = [], {}
        cpu0, t0 = room.cpu_seconds(), time.monotonic()

        def step(now):
            self.step(now)
            if action:
                action(now)

        self.net.run(seconds, step)
        self.net.run(1.0, self.step)  # chats still on the way
        cpu = (room.cpu_seconds() - cpu0) / max(time.monotonic() - t0, 1e-6)
        dropped = [c.name for c in (self.a, self.b) if not c.connected()]
        return {"lat": self.lat, "lost": len(self.sent), "dropped": dropped, "cpu": cpu}


def figures(result):
    lat = sorted(result["lat"])
    if lat:
        p99 = lat[min(len(lat) - 1, int(round(0.99 * (len(lat) - 1))))]
        text = "median %6.1f ms  p99 %6.1f ms  max %6.1f ms" % (statistics.median(lat), p99, lat[-1])
    else:
        p99, text = float("inf"), "no chat delivered"
    ok = not result["dropped"] and p99 < 250 and result["cpu"] < 1.0
    return "%s  chats %4d lost %3d  dropped %-22s cpu %4.0f%%  %s" % (
        text, len(lat), result["lost"], ",".join(result["dropped"]) or "none",
        result["cpu"] * 100, "goals met" if ok else "GOALS MISSED")


# ---- the attacks ------------------------------------------------------------------------

def make_player(net, port, name, code, password):
    c = Client(net, port, name, code, password)
    net.run(10, until=c.connected)
    c.login(True)
    net.run(10, until=lambda: c.answers)
    c.conn.close()
    return bool(c.answers) and c.answers[0][0] == 2


def count(answers, codes):
    return sum(1 for a in answers if a[0] in codes)


def attack_login_flood(ctx):
    """600 queued new-player LOGINs for a taken name on one unauthenticated connection."""
    s = ctx.client("Mallory", code_for(1))

    def start():
        for i in range(600):
            s.login(True, name="Bystander1", password="guess%d" % i)
    return start, lambda: "answers %d: %d password checks (name taken), %d refused" % (
        len(s.answers), count(s.answers, (4,)), count(s.answers, (13,)))


def attack_oracle(ctx):
    """60 guesses through the new-player path for an offline player, then the right one."""
    s = ctx.client("Mallory", code_for(2))
    state = {"sent": 0, "next": 0.0}

    def action(now):
        if state["sent"] <= 60 and now >= state["next"] and s.connected():
            state["next"] = now + 0.07
            right = state["sent"] == 60
            s.login(True, name="Victim", password="victim-pw" if right else "guess%d" % state["sent"])
            state["sent"] += 1
    return action, lambda: "%d guesses: %d checked (answered 'taken'), %d refused; right password %s" % (
        state["sent"], count(s.answers[:60], (4,)), count(s.answers[:60], (13,)),
        "LOGGED IN" if any(a[0] in (1, 2) for a in s.answers) else "refused too")


def attack_lockout(ctx):
    """A stranger fails a login for the victim every second; halfway the victim logs in from
    its own installation code with its password."""
    s = ctx.client("Mallory", code_for(3))
    v = ctx.client("Victim", code_for(70000), password="victim-pw")
    state = {"next": 0.0, "victim_at": time.monotonic() + ctx.attack / 2, "tries": 0}

    def action(now):
        if now >= state["next"] and s.connected():
            state["next"] = now + 1.0
            state["tries"] += 1
            s.login(False, name="Victim", password="guess%d" % state["tries"])
        if state["victim_at"] and now >= state["victim_at"] and v.connected():
            state["victim_at"] = 0
            v.login(False)
    return action, lambda: "%d stranger tries (%d checked); victim %s" % (
        state["tries"], count(s.answers, (5,)),
        "got in" if count(v.answers, (1,)) else "LOCKED OUT %s" % v.answers)


def logged_in_attacker(ctx, n):
    s = ctx.client("Flooder%d" % n, code_for(10 + n))
    ctx.net.run(10, until=s.connected)
    s.login(True)
    ctx.net.run(10, until=lambda: s.player_id is not None)
    return s


def attack_chat_flood(ctx, count_=3000, length=200, name="chat"):
    s = logged_in_attacker(ctx, 1 if name == "chat" else 2)
    target = ctx.by.b

    def start():
        for i in range(count_):
            s.chat(target.player_id, ("flood %d " % i).ljust(length, "x"))
    return start, lambda: "%d chats of %d characters sent to Bystander2; attacker still queued %d" % (
        count_, length, s.conn.backlog())


def attack_ordered_backlog(ctx):
    """3,000 short chats (the connection layer's ordered channel under a backlog)."""
    return attack_chat_flood(ctx, 3000, 12, "backlog")


def attack_handshake_flood(ctx):
    """32 sockets of one address (another loopback host than the players') send 4-byte
    connection requests four times a second; a late player tries to connect and log in
    meanwhile."""
    socks = []
    for _ in range(32):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((ATTACKER, 0))
        s.setblocking(False)
        socks.append(s)
    state = {"next": 0.0, "sent": 0, "back": 0, "late": None, "late_at": time.monotonic() + 1}

    def action(now):
        if now >= state["next"]:
            state["next"] = now + 0.25
            for s in socks:
                s.sendto(struct.pack(">I", CONNECT_REQUEST), (LOOPBACK, ctx.room.port))
                state["sent"] += 4
        for s in socks:
            for _ in range(64):
                try:
                    state["back"] += len(s.recv(2048))
                except (BlockingIOError, OSError):
                    break
        if state["late"] is None and now >= state["late_at"]:
            state["late"] = ctx.client("Latecomer", code_for(4))
            state["late_t0"] = now
        late = state["late"]
        if late and late.connected() and "login" not in state:
            state["login"] = now
            late.login(True)
        if late and late.player_id is not None and "in" not in state:
            state["in"] = now

    def report():
        for s in socks:
            s.close()
        late = "got in after %.1f s" % (state["in"] - state["late_t0"]) if "in" in state else (
            "did NOT get in")
        return "%d bytes of requests drew %d bytes back (x%.1f); a late player %s" % (
            state["sent"], state["back"], state["back"] / max(state["sent"], 1), late)
    return action, report


def attack_new_players(ctx):
    """One connection creates new players (each with its own installation code) as fast as
    the room answers, up to 200."""
    s = ctx.client("Maker", code_for(5))
    state = {"asked": 0}

    def action(now):
        if s.connected() and state["asked"] < 200 and len(s.answers) == state["asked"]:
            s.login(True, name="Spam%04d" % state["asked"], code=code_for(20000 + state["asked"]))
            state["asked"] += 1
    return action, lambda: "%d asked: %d created, %d refused" % (
        state["asked"], count(s.answers, (2,)), count(s.answers, (13,)))


def attack_full_disk(ctx):
    """The room file cannot be replaced any more (a folder stands in its place, as a full disk
    would refuse it); a new player and a post are asked for; the room is then stopped."""
    s = ctx.client("Newcomer", code_for(6))
    state = {}

    def action(now):
        if "broken" not in state:
            os.remove(ctx.room.room_file())
            os.mkdir(ctx.room.room_file())
            state["broken"] = now
        if s.connected() and "login" not in state:
            state["login"] = now
            s.login(True)
            post = Bits(POST_NEWS).guid(guid_bytes(ROOM_GUID)).text("Bystander2")
            post.id(ctx.by.a.player_id).text("subject").text("body")
            ctx.by.a.conn.queue(RELIABLE, post.bytes())

    def report():
        code = ctx.room.stop()
        said = ctx.room.said()
        return "new player answered %s; post answered %s; stop exit %d%s" % (
            s.answers, ctx.by.a.news_results, code,
            " (says it cannot write the room file)" if "cannot write the room file" in said else "")
    return action, report


def attack_long_messages(ctx):
    """Notes too long for the player's details (Bystander1's name is 10 characters: 214 to
    255 characters overflow), then a 625-character chat."""
    a, b = ctx.by.a, ctx.by.b
    state = {}

    def action(now):
        if "edit" not in state:
            state["edit"] = now
            a.conn.queue(ORDERED, Bits(PLAYER_EDIT).id(a.player_id).text("pw").text("n" * 220).bytes())
            a.chat(b.player_id, "c" * 625)
        elif now - state["edit"] > 1.0 and "ask" not in state:
            state["ask"] = now
            b.details.clear()
            b.conn.queue(ORDERED, Bits(PLAYER_DETAILS_REQUEST).id(a.player_id).bytes())

    def report():
        long_chats = [len(t) for t in b.other_chats if t.startswith("ccc")]
        return "after 220-character notes Bystander1's details %s; the 625-character chat %s" % (
            "still reach others" if a.player_id in b.details else "are NOT sent any more",
            "was refused" if not long_chats else "ARRIVED CUT to %d" % long_chats[0])
    return action, report


def mode_salvage(args):
    """A room file of two whole records whose player count is damaged, opened with
    --salvage."""
    with tempfile.TemporaryDirectory() as folder:
        room = Room(args.build, folder)
        net = Net()
        for n in (1, 2):
            make_player(net, room.port, "Keeper%d" % n, code_for(30000 + n), "pw")
        room.stop()
        with open(room.room_file(), "rb") as f:
            data = bytearray(f.read())
        at = 8 + 16
        for _ in range(4):  # name, host key, location, notes
            at += 4 + struct.unpack("<I", data[at:at + 4])[0]
        at += 1 + 4  # public flag, next news ID
        assert struct.unpack("<I", data[at:at + 4])[0] == 0, "the script expects no news"
        at += 4 + 4  # news count, last login
        data[at:at + 4] = b"\xff\xff\xff\xff"
        with open(room.room_file(), "wb") as f:
            f.write(bytes(data))
        room.start(["--salvage"])
        said = room.said()
        room.stop()
        line = [l for l in said.splitlines() if "hosting" in l]
        return "salvage: %s" % (line[0].split(", ", 1)[-1] if line else said.strip())


def mode_readonly(args):
    with tempfile.TemporaryDirectory() as folder:
        rooms = os.path.join(folder, "GameRooms")
        os.makedirs(rooms)
        if os.geteuid() == 0:  # permissions do not stop root: a lock that cannot be opened
            os.mkdir(os.path.join(rooms, ROOM_GUID + ".lock"))
        else:
            os.chmod(rooms, 0o500)
        room = Room(args.build, folder)
        code = room.stop()
        os.chmod(rooms, 0o700)
        return "read-only data folder: exit %d, says %r" % (code, room.said().strip())


def mode_kill_during_save(args):
    """kill -9 during saves every millisecond, 20 times: leftover temporary files."""
    with tempfile.TemporaryDirectory() as folder:
        room = Room(args.build, folder, ["--save-every", "1"])
        net = Net()
        for n in (1, 2):
            make_player(net, room.port, "Keeper%d" % n, code_for(40000 + n), "pw")
        for _ in range(20):
            time.sleep(random.uniform(0.05, 0.2))
            room.proc.kill()
            room.proc.wait()
            room.start()
        room.stop()
        left = [n for n in os.listdir(os.path.join(folder, "GameRooms")) if ".cvl.tmp-" in n]
        return "kill -9 during saves x20: %d temporary files left behind" % len(left)


class Context:
    def __init__(self, net, room, by, attack):
        self.net, self.room, self.by, self.attack = net, room, by, attack

    def client(self, name, code, password="pw"):
        return Client(self.net, self.room.port, name, code, password)


ATTACKS = {
    "login-flood": attack_login_flood,
    "oracle": attack_oracle,
    "lockout": attack_lockout,
    "chat-flood": attack_chat_flood,
    "ordered-backlog": attack_ordered_backlog,
    "handshake-flood": attack_handshake_flood,
    "new-players": attack_new_players,
    "full-disk": attack_full_disk,
    "long-messages": attack_long_messages,
}
FILE_MODES = {"salvage": mode_salvage, "readonly-folder": mode_readonly,
              "kill-during-save": mode_kill_during_save}


def run_attack(args, name):
    with tempfile.TemporaryDirectory() as folder:
        room = Room(args.build, folder)
        if room.proc.poll() is not None:
            return "%s: the room did not start: %s" % (name, room.said())
        net = Net()
        make_player(net, room.port, "Victim", code_for(70000), "victim-pw")
        by = Bystanders(net, room, args.rate)
        if not by.log_in():
            room.stop()
            return "%s: the bystanders could not log in" % name
        ctx = Context(net, room, by, args.attack)
        base = by.phase(args.baseline, room)
        action, report = ATTACKS[name](ctx)
        fired = []

        def step(now):
            if action.__code__.co_argcount == 0:
                if not fired:
                    fired.append(now)
                    action()
            else:
                action(now)
        attacked = by.phase(args.attack, room, step)
        outcome = report()
        for c in list(net.conns):
            c.close()
        if room.proc.poll() is None:
            room.stop()
        return "%s\n  without: %s\n  with:    %s\n  attack:  %s" % (
            name, figures(base), figures(attacked), outcome)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--modes", default="all")
    parser.add_argument("--baseline", type=float, default=4)
    parser.add_argument("--attack", type=float, default=10)
    parser.add_argument("--rate", type=float, default=3, help="chats a second per bystander")
    args = parser.parse_args()
    args.baseline = min(args.baseline, 30)
    args.attack = min(args.attack, 60)
    modes = list(ATTACKS) + list(FILE_MODES) if args.modes == "all" else args.modes.split(",")
    for name in modes:
        if name in ATTACKS:
            print(run_attack(args, name), flush=True)
        elif name in FILE_MODES:
            print(FILE_MODES[name](args), flush=True)
        else:
            sys.exit("room-attack: unknown mode %s (modes: %s)" % (
                name, ", ".join(list(ATTACKS) + list(FILE_MODES))))


if __name__ == "__main__":
    main()
