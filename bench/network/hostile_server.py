#!/usr/bin/env python3
"""A hostile hub server on 127.0.0.1 for measuring what the client holds in memory.

Modes:
  huge-negotiate  negotiate answers with SIZE MiB of spaces, streamed
  gzip-bomb       negotiate answers with SIZE MiB of spaces, gzip-compressed (a few hundred KiB sent)
  endless-poll    negotiate is sound (no WebSockets); the long poll's /connect answers with an event
                  stream whose one line never ends (SIZE MiB, then the connection closes)

Prints the port on the first line of standard output, serves until killed or for --lifetime seconds.
"""
import argparse
import socket
import threading
import time
import zlib

CHUNK = b" " * (1 << 20)

NEGOTIATE_OK = (
    b'{"Url":"/signalr","ConnectionToken":"tok","ConnectionId":"c1","KeepAliveTimeout":20.0,'
    b'"DisconnectTimeout":30.0,"ConnectionTimeout":110.0,"TryWebSockets":false,'
    b'"ProtocolVersion":"1.5","TransportConnectTimeout":5.0,"LongPollDelay":0.0}'
)


def gzip_of_spaces(mib):
    compressor = zlib.compressobj(9, zlib.DEFLATED, 31)  # 31: gzip wrapper
    parts = [compressor.compress(CHUNK) for _ in range(mib)]
    parts.append(compressor.flush())
    return b"".join(parts)


def read_head(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        more = conn.recv(4096)
        if not more:
            return None
        data += more
        if len(data) > 65536:
            return None
    return data.split(b"\r\n", 1)[0].decode("latin-1")


def send_spaces(conn, mib, prefix=b""):
    conn.sendall(prefix)
    for _ in range(mib):
        conn.sendall(CHUNK)


def serve(conn, mode, mib, bomb):
    try:
        conn.settimeout(30)
        line = read_head(conn)
        if line is None:
            return
        target = line.split(" ")[1] if " " in line else ""
        if "/negotiate" in target and mode == "huge-negotiate":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                         b"Content-Length: %d\r\nConnection: close\r\n\r\n" % (mib << 20))
            send_spaces(conn, mib)
        elif "/negotiate" in target and mode == "gzip-bomb":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: gzip\r\n"
                         b"Content-Length: %d\r\nConnection: close\r\n\r\n" % len(bomb))
            conn.sendall(bomb)
        elif "/negotiate" in target:
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                         b"Content-Length: %d\r\nConnection: close\r\n\r\n" % len(NEGOTIATE_OK) + NEGOTIATE_OK)
        elif "/connect" in target and mode == "endless-poll":
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n")
            send_spaces(conn, mib, prefix=b"data: ")
        else:
            conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
    except OSError:
        pass  # the client gave up: that is what we hope for
    finally:
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["huge-negotiate", "gzip-bomb", "endless-poll"])
    parser.add_argument("--size-mib", type=int, default=256)
    parser.add_argument("--lifetime", type=float, default=120)
    args = parser.parse_args()
    bomb = gzip_of_spaces(args.size_mib) if args.mode == "gzip-bomb" else b""
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    listener.settimeout(1)
    print(listener.getsockname()[1], flush=True)
    end = time.monotonic() + args.lifetime
    while time.monotonic() < end:
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        threading.Thread(target=serve, args=(conn, args.mode, args.size_mib, bomb), daemon=True).start()


if __name__ == "__main__":
    main()
