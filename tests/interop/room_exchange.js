// The official classic browser hub client (under jsdom) joins a room that a client of ours has
// created, and exchanges encrypted broadcasts and events with it.
// Usage: node room_exchange.js PORT TRANSPORT KEY_FILE LOBBY_ID ROOM_ID USER_ID GUID
// (USER_ID and GUID: a registered user and its current session id, so the connection may speak for it)
// Prints "joined" once in the room and "done" when both directions have been seen; exits non-zero
// on any failure or after 20 s.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const { JSDOM } = require('jsdom');

const [port, transport, keyFile, lobbyId, roomId, userId, guid] = process.argv.slice(2);
const key = Buffer.from(fs.readFileSync(keyFile, 'utf8').trim(), 'utf8');
const iv = Buffer.alloc(16);

function seal(record) {
  const cipher = crypto.createCipheriv('aes-256-cbc', key, iv);
  return Buffer.concat([cipher.update(JSON.stringify(record), 'utf8'), cipher.final()]).toString('base64');
}
function open(text) {
  const decipher = crypto.createDecipheriv('aes-256-cbc', key, iv);
  return JSON.parse(Buffer.concat([decipher.update(Buffer.from(text, 'base64')), decipher.final()]).toString('utf8'));
}
function fail(message) {
  console.log('error: ' + message);
  process.exit(1);
}
setTimeout(() => fail('timed out'), 20000).unref();

const origin = `http://127.0.0.1:${port}`;
const dom = new JSDOM('<!doctype html><html><body></body></html>', { url: origin + '/' });
global.window = dom.window;
global.document = dom.window.document;
const $ = require('jquery');
window.jQuery = $;
// jsdom has no EventSource; the npm one stands in for the browser's.
window.EventSource = require('eventsource').EventSource;
require('signalr');

// A base address with a trailing slash makes the client ask for "//signalr/...", as the game does.
const connection = $.hubConnection(origin + '/');
const hub = connection.createHubProxy('Event');
const seen = { broadcast: false, event: false };
function checkDone() {
  if (seen.broadcast && seen.event) {
    console.log('done');
    connection.stop();
    setTimeout(() => process.exit(0), 200);
  }
}

hub.on('OnConnectUser', () => {
  hub.invoke('JoinRoom', seal({ lobby: 'interop', roomName: null, LobbyId: lobbyId, RoomId: roomId, Plugin: 'LudoPlugin',
    roomOptions: JSON.stringify({ MaxPlayers: 2, PlayerTtl: 60, EmptyRoomTtl: 60, CustomRoomProperties: null, PlayerProperties: { profile: '{}' } }),
    Method: '3' }));
});
hub.on('OnConnectUserFailed', () => fail('connect user refused'));
hub.on('OnRoomJoinFailed', (text) => fail('join refused: ' + JSON.stringify(open(text))));
hub.on('OnRoomJoined', (text) => {
  const room = open(text);
  if (room.RoomId !== roomId) fail('joined the wrong room');
  console.log('joined');
  hub.invoke('PublicBroadcast', seal({ RoomId: roomId, LobbyId: lobbyId, Method: 'ChatMessage', Data: { Msg: 'from-js' } }));
  hub.invoke('OnRequestEvent', seal({ Type: 'EVENT', RoomId: roomId, LobbyId: lobbyId, Method: '7', Message: null,
    Data: { from: 'js' }, Status: false, ActionCode: 0 }));
});
hub.on('OnPublicBroadcast', (text) => {
  const message = open(text);
  if (message.Data && message.Data.Msg === 'from-cpp') { seen.broadcast = true; checkDone(); }
});
hub.on('EventResponse', (text) => {
  const message = open(text);
  if (message.Type === 'EVENT' && message.Data && message.Data.from === 'cpp') { seen.event = true; checkDone(); }
});

connection.start({ waitForPageLoad: false, transport: [transport] })
  .done(() => {
    if (connection.transport.name !== transport) fail('wrong transport ' + connection.transport.name);
    hub.invoke('ConnectUser', seal({ UserId: userId, IpAddress: null, Lat: 0, Long: 0, DeviceId: 'jsdom', Guid: guid }));
  })
  .fail((error) => fail('start failed: ' + error));
