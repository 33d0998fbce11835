#!/usr/bin/env python3
"""An independent peer: checks the bytes of the login-free system messages of the C++ server, so
that a mistake shared by our client and our server cannot hide. Usage: peer_check.py SERVER_EXE"""
import socket
import struct
import subprocess
import sys

import msgpack

UNIX_EPOCH_TICKS = 621355968000000000
JAN_2024_NS = 1704067200 * 10**9
LOBBY, ROOM = -32768, -32767
ECHO, SWITCH, EXIT, DISCONNECT, REDIRECT, SOFT = 21, 23, 24, 25, 26, 28
failures = []


def utc_dt(unix_ns):
    return (unix_ns // 100 + UNIX_EPOCH_TICKS) | (1 << 62)


def local_dt(unix_ns):
    return ((unix_ns // 100 + UNIX_EPOCH_TICKS) | (1 << 63)) - (1 << 64)


def vals(*values):
    return b''.join(msgpack.packb(v) for v in values)


def values_of(payload):
    unpacker = msgpack.Unpacker(raw=False)
    unpacker.feed(payload)
    return list(unpacker)


def check(name, got, want):
    if got != want:
        failures.append(f'{name}: got {got!r}, want {want!r}')
    else:
        print(f'ok   {name}')


class Peer:
    def __init__(self, port):
        self.sock = socket.create_connection(('127.0.0.1', port), timeout=5)
        self.buffer = b''

    def send(self, payload):
        self.sock.sendall(struct.pack('>I', len(payload)) + payload)

    def send_raw(self, data):
        self.sock.sendall(data)

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError('closed')
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def receive(self):
        (length,) = struct.unpack('>I', self._read(4))
        if not 1 <= length <= 16384:
            raise ValueError(f'bad frame length {length}')
        return self._read(length)

    def closed_by_server(self):
        try:
            while True:
                if not self.sock.recv(65536):
                    return True
        except socket.timeout:
            return False
        except ConnectionResetError:
            return True

    def close(self):
        self.sock.close()


def main():
    server = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        line = server.stdout.readline().split()
        port = int(line[1])
        run(port)
    finally:
        server.stdin.close()
        server.wait(timeout=10)
    if failures:
        print('\n'.join('FAIL ' + f for f in failures))
        return 1
    return 0


def run(port):
    p = Peer(port)
    enter = p.receive()
    check('EnterScope bytes', enter, bytes.fromhex('5a d1 80 00 00'))
    check('EnterScope values', values_of(enter), [90, LOBBY, 0])

    ping = vals(95, utc_dt(JAN_2024_NS))
    check('Ping as msgpack writes it', ping, bytes.fromhex('5f cf 48 dc 0a 5c 99 00 c0 00'))
    p.send(ping)
    check('Pong of a UTC ping', p.receive(), bytes.fromhex('60 cf 48 dc 0a 5c 99 00 c0 00'))
    p.send(vals(95, local_dt(JAN_2024_NS)))
    check('Pong of a local ping', p.receive(), bytes.fromhex('60 d3 88 dc 0a 5c 99 00 c0 00'))

    p.send(vals(5, ECHO, 7))  # a channel no scope owns: dropped, the connection goes on
    p.send(vals(LOBBY, ECHO, 300))  # an argument out of range: dropped
    p.send(vals(LOBBY, ECHO, 7))
    reply = p.receive()
    check('signal reply bytes', reply, bytes.fromhex('d1 80 00 0b 07'))
    check('signal reply values', values_of(reply), [LOBBY, 11, 7])

    p.send(vals(LOBBY, SWITCH))
    switch = p.receive()
    check('SwitchScope bytes', switch, bytes.fromhex('5c d1 80 00 d1 80 01 01'))
    check('SwitchScope values', values_of(switch), [92, LOBBY, ROOM, 1])

    p.send(vals(ROOM, EXIT))
    check('ExitScope bytes', p.receive(), bytes.fromhex('5b d1 80 01'))
    check('fallback EnterScope bytes', p.receive(), bytes.fromhex('5a d1 80 00 00'))

    p.send(vals(LOBBY, DISCONNECT, 3))
    check('DisconnectMessage bytes', p.receive(), bytes.fromhex('5d 03'))
    p.close()

    p = Peer(port)
    p.receive()
    p.send(vals(LOBBY, REDIRECT, '127.0.0.1', 7988))
    redirect = p.receive()
    check('RedirectMessage bytes', redirect, bytes.fromhex('5e a9 31 32 37 2e 30 2e 30 2e 31 cd 1f 34'))
    check('RedirectMessage values', values_of(redirect), [94, '127.0.0.1', 7988])
    p.close()

    p = Peer(port)
    p.receive()
    p.send(vals(LOBBY, SOFT))
    check('soft disconnect ExitScope bytes', p.receive(), bytes.fromhex('5b d1 80 00'))
    p.send(vals(95, utc_dt(JAN_2024_NS)))  # the connection stays open
    check('Pong after a soft disconnect', p.receive()[:1], b'\x60')
    p.close()

    p = Peer(port)
    p.receive()
    p.send_raw(struct.pack('>I', 16385))
    check('oversized frame closes the connection', p.closed_by_server(), True)
    p.close()

    p = Peer(port)
    p.receive()
    p.send_raw(struct.pack('>I', 0))
    check('empty frame closes the connection', p.closed_by_server(), True)
    p.close()


if __name__ == '__main__':
    sys.exit(main())
