#!/usr/bin/env python3
"""Measures how ludo-server's sockets hold up against clients that misbehave, on 127.0.0.1 only.

Each scenario starts the build's ludo-server (LUDO_BIN_DIR, default build/default/bin), drives it
with plain sockets and prints its figures:

  websocket-open [SECONDS]    a hub WebSocket left idle stays open (default 600 s)
  slow-reader [SECONDS]       a client that sends but never reads: when it is dropped, server memory
  upload                      a 4 MB picture is stored, a 30 MB one refused with a message
  negotiate-flood [SECONDS]   one address floods negotiate; another address keeps negotiating
  descriptor-limit [SECONDS]  the server at its descriptor limit (prlimit): CPU and log lines
                              (at most 8 s: then the half-sent headers that hold it expire)

Every loop is bounded in time; the server is stopped at the end.
"""
import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

KEY = "k3y0fth3v3mbat4bl3sh4r3dw1thsrv9"
HUB_DATA = urllib.parse.quote('[{"name":"event"}]')
BIN = os.environ.get("LUDO_BIN_DIR") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "default", "bin")


class Server:
    def __init__(self, extra=(), prefix=()):
        self.work = tempfile.mkdtemp(prefix="ludo-transport-")
        self.key = os.path.join(self.work, "key")
        with open(self.key, "w") as f:
            f.write(KEY)
        conf = os.path.join(self.work, "none.conf")
        open(conf, "w").close()
        self.log = open(os.path.join(self.work, "server.log"), "w+b")
        args = list(prefix) + [os.path.join(BIN, "ludo-server"), "--listen", "127.0.0.1:0", "--data-dir",
                               os.path.join(self.work, "data"), "--key-file", self.key, "--config", conf,
                               "--log-level", "info"] + list(extra)
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=self.log)
        line = self.proc.stdout.readline().decode()
        self.port = int(line.rsplit(":", 1)[1])
        self.pid = self.proc.pid
        if prefix:  # prlimit runs the server itself (exec), so the pid is the same
            pass

    def rss_kb(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return -1

    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def log_lines(self):
        self.log.flush()
        with open(self.log.name, "rb") as f:
            data = f.read()
        return data.count(b"\n"), len(data)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        shutil.rmtree(self.work, ignore_errors=True)


def connect(port, source="127.0.0.1", timeout=10):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def read_response(s):
    """Reads one HTTP response; returns (status, headers, body)."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = s.recv(65536)
        if not chunk:
            raise ConnectionError("closed before a response")
        data += chunk
    head, rest = data.split(b"\r\n\r\n", 1)
    lines = head.decode("latin-1").split("\r\n")
    status = int(lines[0].split()[1])
    headers = {k.strip().lower(): v.strip() for k, v in (l.split(":", 1) for l in lines[1:])}
    length = int(headers.get("content-length", "0"))
    while len(rest) < length:
        chunk = s.recv(65536)
        if not chunk:
            break
        rest += chunk
    return status, headers, rest[:length]


def http_get(port, target, source="127.0.0.1", sock=None):
    s = sock or connect(port, source)
    s.sendall(f"GET {target} HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n".encode())
    result = read_response(s)
    if sock is None:
        s.close()
    return result


class WebSocket:
    def __init__(self, port, source="127.0.0.1"):
        status, _, body = http_get(port, f"/signalr/negotiate?clientProtocol=2.1&connectionData={HUB_DATA}", source)
        negotiate = json.loads(body)
        self.query = ("clientProtocol=2.1&connectionToken=" + urllib.parse.quote(negotiate["ConnectionToken"], safe="") +
                      "&connectionData=" + HUB_DATA)
        self.sock = connect(port, source)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /signalr/connect?transport=webSockets&{self.query} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           f"Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        data = b""
        while b"\r\n\r\n" not in data:
            data += self.sock.recv(4096)
        if b" 101 " not in data.split(b"\r\n", 1)[0]:
            raise ConnectionError(data.decode("latin-1"))
        self.pending = data.split(b"\r\n\r\n", 1)[1]
        self.pings = 0
        self.texts = 0
        self.init = self.read_text()
        http_get(port, f"/signalr/start?transport=webSockets&{self.query}", source)

    def _exact(self, n):
        while len(self.pending) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("closed by the server")
            self.pending += chunk
        out, self.pending = self.pending[:n], self.pending[n:]
        return out

    def frame(self, opcode, payload):
        mask = os.urandom(4)
        head = bytes([0x80 | opcode])
        n = len(payload)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack("!H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack("!Q", n)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload)) if n < 4096 else _mask(payload, mask)
        return head + mask + masked

    def send_text(self, text):
        self.sock.sendall(self.frame(1, text.encode()))

    def read_text(self):
        """Returns the next text frame; answers pings on the way. Raises on close."""
        while True:
            b0, b1 = self._exact(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack("!H", self._exact(2))[0]
            elif n == 127:
                n = struct.unpack("!Q", self._exact(8))[0]
            payload = self._exact(n)
            opcode = b0 & 0x0F
            if opcode == 9:
                self.pings += 1
                self.sock.sendall(self.frame(10, payload))
            elif opcode == 8:
                code = struct.unpack("!H", payload[:2])[0] if len(payload) >= 2 else None
                raise ConnectionError(f"close frame {code}")
            elif opcode == 1:
                self.texts += 1
                return payload.decode()


def _mask(payload, mask):
    whole = (mask * (len(payload) // 4 + 1))[:len(payload)]
    return (int.from_bytes(payload, "big") ^ int.from_bytes(whole, "big")).to_bytes(len(payload), "big")


def websocket_open(seconds):
    server = Server()
    try:
        ws = WebSocket(server.port)
        ws.sock.settimeout(seconds + 30)
        start = time.monotonic()
        keep_alives = 0
        cut = None
        next_report = 60
        while time.monotonic() - start < seconds:
            ws.sock.settimeout(max(0.1, seconds - (time.monotonic() - start)))
            try:
                text = ws.read_text()
            except socket.timeout:
                break
            except ConnectionError as e:
                cut = f"{e} after {time.monotonic() - start:.1f} s"
                break
            if text == "{}":
                keep_alives += 1
            elapsed = time.monotonic() - start
            if elapsed >= next_report:
                print(f"  {elapsed:6.0f} s open, {keep_alives} keep-alives, {ws.pings} pings answered", flush=True)
                next_report += 60
        alive = False
        if cut is None:
            ws.sock.settimeout(10)
            ws.send_text('{"H":"nohub","M":"x","A":[],"I":7}')
            while True:
                text = ws.read_text()
                if '"I":"7"' in text:
                    alive = True
                    break
        print(f"websocket-open: {time.monotonic() - start:.0f} s, cut: {cut or 'no'}, answers a call at the end: "
              f"{'yes' if alive else 'no'}, keep-alives {keep_alives}, pings answered {ws.pings}")
    finally:
        server.stop()


def slow_reader(seconds):
    server = Server()
    try:
        base = server.rss_kb()
        ws = WebSocket(server.port)
        ws.sock.settimeout(5)
        # Each call names a hub that does not exist: the answer repeats its 60 KB name.
        frame = ws.frame(1, json.dumps({"H": "h" * 60000, "M": "m", "A": [], "I": 1}).encode())
        sent = 0
        peak = base
        dropped = None
        start = time.monotonic()
        samples = []
        while time.monotonic() - start < seconds:
            try:
                ws.sock.sendall(frame)
                sent += len(frame)
            except (OSError, socket.timeout) as e:
                dropped = f"{type(e).__name__} after {time.monotonic() - start:.2f} s, {sent / 1e6:.1f} MB sent"
                break
            rss = server.rss_kb()
            peak = max(peak, rss)
            if not samples or time.monotonic() - samples[-1][0] >= 0.5:
                samples.append((time.monotonic(), rss))
        ws.sock.close()
        time.sleep(2)
        after = server.rss_kb()
        print(f"slow-reader: dropped: {dropped or 'no'}; server RSS {base / 1024:.1f} MB before, peak {peak / 1024:.1f} MB, "
              f"{after / 1024:.1f} MB 2 s after the close")
    finally:
        server.stop()


def jpeg(size):
    return b"\xFF\xD8\xFF\xE0" + os.urandom(size - 6) + b"\xFF\xD9"


def ludoctl_rpc(server, *args):
    answer = subprocess.run([os.path.join(BIN, "ludoctl"), "rpc", "--server", f"http://127.0.0.1:{server.port}",
                             "--key-file", server.key] + list(args), capture_output=True, text=True, timeout=30)
    if answer.returncode != 0:
        raise RuntimeError(f"ludoctl rpc {args[0] if args else ''}: {answer.stderr.strip()}")
    return json.loads(answer.stdout)


def register(server, mobile, name, pin):
    """Registers a user the way the game does ("getotp", the code from the outbox, "registeruser");
    returns (user id, session id)."""
    otp = ludoctl_rpc(server, "getotp", json.dumps({"MobNo": mobile, "UName": name, "PIN": pin}))
    if otp["Status"] is not True:
        raise RuntimeError(f"getotp refused: {otp['Message']}")
    code = None
    with open(os.path.join(server.work, "data", "outbox.jsonl")) as f:
        for line in f:
            entry = json.loads(line)
            if entry.get("to") == mobile and entry.get("kind") == "otp":
                code = entry.get("code")
    registered = ludoctl_rpc(server, "registeruser", json.dumps({"MobNo": mobile, "Otp": code, "RegisterType": "MOBILE"}))
    if registered["Status"] is not True:
        raise RuntimeError(f"registeruser refused: {registered['Message']}")
    return registered["Data"]["UserId"], registered["Data"]["Guid"]


def upload(port, session, picture, expect_continue):
    body = (session + "&ProfilePic=" + urllib.parse.quote(base64.b64encode(picture).decode(), safe="")).encode()
    s = connect(port, timeout=30)
    head = (f"POST /api/UploadProfilePic?{session} HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            f"Content-Length: {len(body)}\r\n" + ("Expect: 100-continue\r\n" if expect_continue else "") + "\r\n").encode()
    start = time.monotonic()
    s.sendall(head)
    sent = 0
    if expect_continue:
        s.settimeout(3)
        try:
            first = s.recv(4096, socket.MSG_PEEK)
        except socket.timeout:
            first = b""
        if first.startswith(b"HTTP/1.1 100"):
            s.recv(len(first.split(b"\r\n\r\n", 1)[0]) + 4)
        else:
            status, _, answer = read_response(s)
            return status, answer, 0, time.monotonic() - start
        s.settimeout(30)
    try:
        view = memoryview(body)
        while sent < len(body):
            sent += s.send(view[sent:sent + 1 << 20])
    except OSError:
        pass
    try:
        status, _, answer = read_response(s)
    except (OSError, ConnectionError) as e:
        status, answer = None, str(e).encode()
    s.close()
    return status, answer, sent, time.monotonic() - start


def upload_scenario():
    server = Server()
    try:
        user, guid = register(server, "9000000001", "bench-upload", "246810")
        print(f"upload: user {user} registered through ludoctl rpc")
        session = "UserId=" + user + "&Guid=" + urllib.parse.quote(guid, safe="")
        for label, size in (("4 MB picture", 4_000_000), ("30 MB picture", 30_000_000)):
            for expect in (False, True):
                status, answer, sent, took = upload(server.port, session, jpeg(size), expect)
                try:
                    shown = json.loads(answer).get("Message")
                except ValueError:
                    shown = answer[:120]
                print(f"upload: {label}{' (Expect: 100-continue)' if expect else ''}: HTTP {status}, message {shown!r}, "
                      f"{sent / 1e6:.1f} MB of body sent, {took * 1000:.0f} ms")
    finally:
        server.stop()


def negotiate_flood(seconds):
    server = Server()
    stop = time.monotonic() + seconds
    counts = {"ok": 0, "refused": 0, "other": 0}
    lock = threading.Lock()

    def flood():
        s = connect(server.port)
        while time.monotonic() < stop:
            try:
                status, _, _ = http_get(server.port, f"/signalr/negotiate?clientProtocol=2.1&connectionData={HUB_DATA}", sock=s)
            except (OSError, ConnectionError):
                s = connect(server.port)
                continue
            with lock:
                counts["ok" if status == 200 else "refused" if status == 429 else "other"] += 1

    threads = [threading.Thread(target=flood) for _ in range(8)]
    try:
        for t in threads:
            t.start()
        time.sleep(0.5)
        latencies, failures, tries = [], 0, 0
        while time.monotonic() < stop - 0.2:
            tries += 1
            t0 = time.monotonic()
            try:  # a player's whole start: negotiate, WebSocket connect, start
                ws = WebSocket(server.port, "127.0.0.2")
                latencies.append(time.monotonic() - t0)
                ws.sock.close()
            except (OSError, ConnectionError, ValueError, KeyError):
                failures += 1
            time.sleep(0.05)
        for t in threads:
            t.join()
        latencies.sort()
        p = lambda q: latencies[min(len(latencies) - 1, int(q * len(latencies)))] * 1000 if latencies else float("nan")
        print(f"negotiate-flood: flooder {sum(counts.values()) / seconds:.0f} requests/s ({counts['ok']} accepted, "
              f"{counts['refused']} refused with 429, {counts['other']} other); a player on another address: "
              f"{len(latencies)}/{tries} connections started (negotiate, connect, start), p50 {p(0.5):.1f} ms, p99 {p(0.99):.1f} ms")
    finally:
        server.stop()


def descriptor_limit(seconds):
    limit = 128
    server = Server(prefix=["prlimit", f"--nofile={limit}:{limit}", "--"])
    held = []
    try:
        lines0, bytes0 = server.log_lines()
        cpu0 = server.cpu_seconds()
        start = time.monotonic()
        # Half-sent headers from many loopback addresses (each address may hold only a few).
        for i in range(2, 2 + 12):
            for _ in range(20):
                try:
                    s = connect(server.port, f"127.0.0.{i}")
                    s.sendall(b"GET /health HTTP/1.1\r\nHo")
                    held.append(s)
                except OSError:
                    break
        time.sleep(max(0.0, seconds - (time.monotonic() - start)))
        seconds = time.monotonic() - start
        cpu1 = server.cpu_seconds()
        lines1, bytes1 = server.log_lines()
        for s in held:
            s.close()
        time.sleep(0.5)
        status, _, body = http_get(server.port, "/health", "127.0.0.99")
        print(f"descriptor-limit: {len(held)} sockets held against a limit of {limit}; over {seconds:.1f} s the server used "
              f"{(cpu1 - cpu0) / seconds * 100:.1f}% of a core and wrote {lines1 - lines0} log lines ({bytes1 - bytes0} bytes); "
              f"after the release /health answered {status} {body.decode()!r}")
        with open(server.log.name, "rb") as f:
            warnings = sorted({line.split(b" ", 2)[-1].decode(errors="replace") for line in f if b" W " in line})
        for line in warnings[:5]:
            print("  log:", line.rstrip())
    finally:
        server.stop()


def main():
    scenario = sys.argv[1] if len(sys.argv) > 1 else "help"
    arg = float(sys.argv[2]) if len(sys.argv) > 2 else None
    if scenario == "websocket-open":
        websocket_open(arg or 600)
    elif scenario == "slow-reader":
        slow_reader(arg or 30)
    elif scenario == "upload":
        upload_scenario()
    elif scenario == "negotiate-flood":
        negotiate_flood(arg or 10)
    elif scenario == "descriptor-limit":
        descriptor_limit(arg or 8)
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
