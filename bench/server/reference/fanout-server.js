'use strict';
// A small hub server for comparison only: it speaks just enough of the classic hub protocol over
// WebSockets for bench_server_fanout (negotiate, connect, start, "ConnectUser", "JoinRoom" by name,
// "PublicBroadcast") and does the same envelope work per message as ludo-server: open the
// envelope, read the JSON, write it again, seal it once and send it to every member of the room.
// It trusts the user id it is given and keeps nothing: a measuring aid, never a service.
//
//   node fanout-server.js KEY_FILE   prints "listening on 127.0.0.1:PORT" when ready
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');

const key = Buffer.from(fs.readFileSync(process.argv[2], 'utf8').trim(), 'utf8');
const iv = Buffer.alloc(16);
const open = (text) => {
  const decipher = crypto.createDecipheriv('aes-256-cbc', key, iv);
  return Buffer.concat([decipher.update(Buffer.from(text, 'base64')), decipher.final()]).toString('utf8');
};
const seal = (plain) => {
  const cipher = crypto.createCipheriv('aes-256-cbc', key, iv);
  return Buffer.concat([cipher.update(plain, 'utf8'), cipher.final()]).toString('base64');
};

const rooms = new Map();  // "lobby/room name" -> {id, lobbyId, members: Set of sockets}
let nextId = 1;

function frame(text) {
  const payload = Buffer.from(text, 'utf8');
  let head;
  if (payload.length < 126) {
    head = Buffer.from([0x81, payload.length]);
  } else if (payload.length < 65536) {
    head = Buffer.alloc(4);
    head[0] = 0x81; head[1] = 126; head.writeUInt16BE(payload.length, 2);
  } else {
    head = Buffer.alloc(10);
    head[0] = 0x81; head[1] = 127; head.writeBigUInt64BE(BigInt(payload.length), 2);
  }
  return Buffer.concat([head, payload]);
}

class Peer {
  constructor(socket) {
    this.socket = socket;
    this.pending = Buffer.alloc(0);
    this.seq = 0;
    this.user = null;
    this.room = null;
    socket.setNoDelay(true);
    socket.on('data', (chunk) => this.onData(chunk));
    socket.on('close', () => { if (this.room) this.room.members.delete(this); });
    socket.on('error', () => {});
  }
  send(text) { if (!this.socket.destroyed) this.socket.write(frame(text)); }
  invoke(method, plain) {
    this.send(`{"C":"d-${(++this.seq).toString(16)}","M":[{"H":"Event","M":"${method}","A":["${seal(plain)}"]}]}`);
  }
  onData(chunk) {
    this.pending = this.pending.length ? Buffer.concat([this.pending, chunk]) : chunk;
    for (;;) {
      const b = this.pending;
      if (b.length < 2) return;
      const opcode = b[0] & 0x0f;
      let length = b[1] & 0x7f;
      let at = 2;
      if (length === 126) { if (b.length < 4) return; length = b.readUInt16BE(2); at = 4; }
      else if (length === 127) { if (b.length < 10) return; length = Number(b.readBigUInt64BE(2)); at = 10; }
      const masked = (b[1] & 0x80) !== 0;
      const mask = masked ? b.subarray(at, at + 4) : null;
      if (masked) at += 4;
      if (b.length < at + length) return;
      const payload = Buffer.from(b.subarray(at, at + length));
      if (mask) for (let i = 0; i < payload.length; ++i) payload[i] ^= mask[i & 3];
      this.pending = b.subarray(at + length);
      if (opcode === 0x8) { this.socket.end(); return; }
      if (opcode === 0x9) { this.socket.write(Buffer.concat([Buffer.from([0x8a, payload.length]), payload])); continue; }
      if (opcode === 0x1) this.onText(payload.toString('utf8'));
    }
  }
  onText(text) {
    let call;
    try { call = JSON.parse(text); } catch { return; }
    const id = String(call.I ?? '0');
    try {
      const plain = open(call.A[0]);
      if (call.M === 'ConnectUser') {
        this.user = JSON.parse(plain).UserId;
        this.invoke('OnConnectUser', '{}');
      } else if (call.M === 'JoinRoom') {
        const request = JSON.parse(plain);
        const name = `${request.lobby}/${request.roomName}`;
        let room = rooms.get(name);
        if (!room) {
          room = { id: (nextId++).toString(16), lobbyId: 'bench', members: new Set() };
          rooms.set(name, room);
        }
        room.members.add(this);
        this.room = room;
        this.invoke('OnRoomJoined', JSON.stringify({ Msg: 'Joined', LobbyId: room.lobbyId, RoomId: room.id }));
      } else if (call.M === 'PublicBroadcast') {
        const broadcast = JSON.parse(plain);
        const room = this.room;
        if (this.user && room && broadcast.RoomId === room.id && broadcast.LobbyId === room.lobbyId) {
          const sealed = seal(JSON.stringify(broadcast));
          const message = `{"H":"Event","M":"OnPublicBroadcast","A":["${sealed}"]}`;
          for (const member of room.members) member.send(`{"C":"d-${(++member.seq).toString(16)}","M":[${message}]}`);
        }
      }
    } catch { /* an envelope that does not open is dropped, as ludo-server does */ }
    this.send(`{"I":"${id}"}`);
  }
}

const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  response.setHeader('Content-Type', 'application/json; charset=UTF-8');
  if (url.pathname.endsWith('/negotiate')) {
    const token = crypto.randomBytes(12).toString('hex');
    response.end(JSON.stringify({
      Url: '/signalr', ConnectionToken: token, ConnectionId: token, KeepAliveTimeout: 20.0, DisconnectTimeout: 30.0,
      ConnectionTimeout: 110.0, TryWebSockets: true, ProtocolVersion: '2.0', TransportConnectTimeout: 5.0, LongPollDelay: 0.0,
    }));
  } else if (url.pathname.endsWith('/start')) {
    response.end('{"Response":"started"}');
  } else {
    response.statusCode = 404;
    response.end();
  }
});
server.on('upgrade', (request, socket) => {
  const accept = crypto.createHash('sha1')
    .update(request.headers['sec-websocket-key'] + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
  socket.write(`HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
  const peer = new Peer(socket);
  peer.send('{"C":"d-0","S":1,"M":[]}');
});
server.listen(0, '127.0.0.1', () => console.log(`listening on 127.0.0.1:${server.address().port}`));
process.on('SIGTERM', () => process.exit(0));
