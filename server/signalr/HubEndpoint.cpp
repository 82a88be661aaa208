/*
 * Serves hub connections over WebSockets, server-sent events and long polling. A client negotiates
 * an id and a token, connects a transport and calls start; its calls then arrive by send or over
 * the socket and go to a hub by name. Each outgoing message gets a sequence number and enters a
 * bounded replay buffer and, while a transport is open, a list that Flush turns into frames. Slots
 * let senders reach a connection without a string lookup. Tick has to run regularly, since
 * keep-alives and timeouts depend on it. No lock guards the shared state, so calls and transport
 * callbacks must not overlap.
 */
#include "server/signalr/HubEndpoint.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "base/Log.h"
#include "base/Strings.h"
#include "server/signalr/JsonDepth.h"
#include "server/signalr/Wire.h"
#include "server/util/AddressKey.h"
#include "server/util/Random.h"

namespace ludo::server {
namespace {

using nlohmann::json;

// Hub messages kept per connection for a reconnect to replay: enough for a short network gap;
// longer gaps are the room's rejoin and resynchronisation. Bounded in count and in bytes so a
// busy room does not grow every connection.
constexpr std::size_t kReplayMessages = 64;
constexpr std::size_t kReplayBytes = 8 * 1024;
constexpr std::size_t kBatchLimit = 100;       // messages per persistent response
// Bytes held back for a transport that is still writing; past this they go to the transport's
// own bounded queue, which drops a peer that does not read.
constexpr std::size_t kHoldWhileBusy = 64 * 1024;
// Checked on the raw text before it is parsed, for connectionData and for calls alike.
constexpr std::size_t kMaxJsonDepth = 32;
// Grace added in Tick to the disconnect timeout that Negotiate announces, so the server gives up
// later than the client was told.
constexpr auto kDisconnectThreshold = std::chrono::seconds(5);

EndpointReply Plain(HttpResponse response) { return EndpointReply{std::move(response), std::nullopt, {}}; }
EndpointReply Error(int status, std::string text) { return Plain(HttpResponse::Text(std::move(text), status)); }

std::optional<TransportKind> ParseTransport(const std::string& name) {
  if (strings::EqualsIgnoreCase(name, "webSockets")) return TransportKind::WebSockets;
  if (strings::EqualsIgnoreCase(name, "serverSentEvents")) return TransportKind::ServerSentEvents;
  if (strings::EqualsIgnoreCase(name, "longPolling")) return TransportKind::LongPolling;
  return std::nullopt;
}

std::string Param(const HttpRequest& request, const std::string& key) {
  auto it = request.query.find(key);
  return it == request.query.end() ? std::string() : it->second;
}

}  // namespace

// Writes the sequence number in lower-case hex: 255 becomes "d-ff". A 64-bit value needs at most
// 16 digits, so the buffer cannot run out.
std::string CursorText(std::uint64_t seq) {
  char buffer[20];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, seq, 16).ptr;
  return "d-" + std::string(buffer, end);
}

// Accepts only what is wholly a cursor: "d-1f" gives 31, while "d-", "d-1g" and a number beyond 64
// bits give nothing. The size test guarantees at least one character after the prefix.
std::optional<std::uint64_t> ParseCursor(std::string_view text) {
  if (text.size() < 3 || text.substr(0, 2) != "d-") return std::nullopt;
  std::uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
  if (ec != std::errc{} || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

HubEndpoint::HubEndpoint(std::string base_path, HubTimings timings, std::function<TimePoint()> now, HubLimits limits)
    : base_path_(std::move(base_path)), timings_(timings), now_(std::move(now)), limits_(limits) {}

// The flag makes this take effect once per connection, so a start followed by a disconnect lowers
// the address's waiting count a single time.
void HubEndpoint::LeaveUnstarted(Connection& connection) {
  if (!connection.unstarted) return;
  connection.unstarted = false;
  if (auto it = by_address_.find(connection.address_key); it != by_address_.end()) --it->second.unstarted;
}

// Undoes both counts made in Negotiate, so it must run exactly once for each removed connection.
// The address entry goes with its last connection, which keeps the map from growing with every
// address seen.
void HubEndpoint::Forget(Connection& connection) {
  LeaveUnstarted(connection);
  auto it = by_address_.find(connection.address_key);
  if (it != by_address_.end() && --it->second.all == 0) by_address_.erase(it);
}

// Only the pointer is kept, so the hub must outlive the endpoint. Its position fixes its bit in
// the hub masks, which are built at negotiation; a hub added later is missing from the masks of
// existing connections.
void HubEndpoint::AddHub(Hub& hub) { hubs_.push_back(&hub); }

bool HubEndpoint::Handles(const HttpRequest& request) const {
  return !wire::RequestKind(request.path, base_path_).empty();
}

Hub* HubEndpoint::FindHub(std::string_view name) const {
  for (Hub* hub : hubs_)
    if (strings::EqualsIgnoreCase(hub->Name(), name)) return hub;
  return nullptr;
}

// The third hub added has bit 4. Hubs past the 32nd get 0, which the send paths treat as an
// unknown hub: they can be called but cannot send messages.
std::uint32_t HubEndpoint::HubBit(std::string_view name) const {
  for (std::size_t i = 0; i < hubs_.size() && i < 32; ++i)
    if (strings::EqualsIgnoreCase(hubs_[i]->Name(), name)) return 1u << i;
  return 0;
}

HubEndpoint::Connection* HubEndpoint::Find(const std::string& id) {
  auto it = connections_.find(id);
  return it == connections_.end() ? nullptr : &it->second;
}

// Gives a stored connection a place in the slot table, reusing a freed index if there is one. The
// entry keeps the connection's address, so connections_ must be a map whose elements stay put when
// others are added or removed.
ConnectionSlot HubEndpoint::Claim(Connection& connection) {
  std::uint32_t index = 0;
  if (!free_slots_.empty()) {
    index = free_slots_.back();
    free_slots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[index].connection = &connection;
  return ConnectionSlot{index, slots_[index].generation};
}

// Raising the generation cuts off every copy of the old slot: after {3, 7} is released, the next
// claim of index 3 returns {3, 8} and {3, 7} resolves to nothing.
void HubEndpoint::Release(ConnectionSlot slot) {
  // A stale or repeated release must stop here; otherwise the index would be in the free list
  // twice and two connections would share one entry.
  if (!Resolve(slot)) return;
  SlotEntry& entry = slots_[slot.index];
  entry.connection = nullptr;
  if (++entry.generation == 0) entry.generation = 1;  // 0 stays "no connection"
  free_slots_.push_back(slot.index);
}

// The pointer is good only until the connection is removed, so callers resolve again after
// anything that can run hub code.
HubEndpoint::Connection* HubEndpoint::Resolve(ConnectionSlot slot) const {
  if (!slot.valid() || slot.index >= slots_.size()) return nullptr;
  const SlotEntry& entry = slots_[slot.index];
  return entry.generation == slot.generation ? entry.connection : nullptr;
}

ConnectionSlot HubEndpoint::SlotOf(const std::string& connection_id) const {
  auto it = connections_.find(connection_id);
  return it == connections_.end() ? ConnectionSlot{} : it->second.slot;
}

bool HubEndpoint::IsConnected(const std::string& connection_id) const {
  return connections_.count(connection_id) != 0;
}

// Negotiate and ping are answered before the token check, as they need none. Every other kind must
// name a known transport and carry a live token, including send, start and abort.
EndpointReply HubEndpoint::Handle(const HttpRequest& request) {
  const std::string kind = wire::RequestKind(request.path, base_path_);
  if (kind == "negotiate") return Negotiate(request);
  if (kind == "ping") return Plain(HttpResponse::Json(R"({"Response":"pong"})"));

  auto transport = ParseTransport(Param(request, "transport"));
  if (!transport) return Error(400, "Protocol error: Unknown transport.");
  std::string error;
  Connection* connection = FromToken(request, error);
  if (!connection) return Error(400, error);

  if (kind == "connect" || kind == "reconnect") {
    // WebSockets must come as an upgrade request, and the other two transports must not.
    if ((*transport == TransportKind::WebSockets) != request.websocket)
      return Error(400, "Protocol error: the transport does not match the request.");
    if (*transport == TransportKind::LongPolling) {
      if (kind == "connect") {
        connection->ever_connected = true;
        connection->last_alive = now_();
        // A long-polling connect is answered at once with the init batch and holds no transport.
        // It carries the current cursor and no messages; the client's next poll waits from there.
        return Plain(HttpResponse::Json(Batch(*connection, connection->last_seq, true)));
      }
      return Poll(request, *connection);
    }
    return Connect(request, *connection, kind == "reconnect");
  }
  if (kind == "poll") {
    if (*transport != TransportKind::LongPolling) return Error(400, "Protocol error: poll is for long polling only.");
    return Poll(request, *connection);
  }
  if (kind == "send") return Send(request, *connection);
  if (kind == "start") return Start(*connection);
  if (kind == "abort") return Abort(*connection);
  return Error(404, "Unknown request.");
}

// Goes from token to id to connection. The error is set only when the result is null.
HubEndpoint::Connection* HubEndpoint::FromToken(const HttpRequest& request, std::string& error) {
  auto token = request.query.find("connectionToken");
  if (token == request.query.end() || token->second.empty()) {
    error = "Protocol error: Missing connection token.";
    return nullptr;
  }
  auto it = tokens_.find(token->second);
  Connection* connection = it == tokens_.end() ? nullptr : Find(it->second);
  if (!connection) error = "The ConnectionId is in the incorrect format.";
  return connection;
}

EndpointReply HubEndpoint::Negotiate(const HttpRequest& request) {
  std::vector<std::string> hubs;
  std::string data = Param(request, "connectionData");
  if (!data.empty()) {
    if (!WithinJsonDepth(data, kMaxJsonDepth)) return Error(400, "Protocol error: connectionData is not valid.");
    // With exceptions turned off, bad JSON gives a discarded value, which the array test below
    // also refuses.
    json list = json::parse(data, nullptr, false);
    if (!list.is_array()) return Error(400, "Protocol error: connectionData is not valid.");
    for (const auto& entry : list) {
      const json* name = nullptr;
      if (entry.is_object()) {
        for (auto it = entry.begin(); it != entry.end(); ++it)
          if (strings::EqualsIgnoreCase(it.key(), "name")) name = &it.value();
      }
      if (!name || !name->is_string()) return Error(400, "Protocol error: connectionData is not valid.");
      // Lower-casing makes the duplicate test ignore case, so "Chat" and "chat" in one list are
      // refused.
      std::string lower = strings::ToLower(name->get<std::string>());
      if (!FindHub(lower)) return Error(500, "'" + name->get<std::string>() + "' Hub could not be resolved.");
      for (const auto& seen : hubs)
        if (seen == lower) return Error(500, "Duplicate Hub names found.");
      hubs.push_back(lower);
    }
  }
  // All limits are tested before anything is counted or stored, so a refusal leaves no count to
  // undo.
  if (connections_.size() >= limits_.max_connections) return Error(503, "The server is busy.");
  std::string address = AddressKey(request.remote_ip);
  AddressCount& count = by_address_[address];
  // Two limits per address: one for all its connections and one for those that have not called
  // start, which frees its place as soon as a client starts.
  if (count.unstarted >= limits_.max_unstarted_per_address || count.all >= limits_.max_connections_per_address) {
    negotiate_log_.Warn("hub: refused a negotiation from {}: too many connections from there", address);
    return Error(429, count.all >= limits_.max_connections_per_address
                          ? "Too many connections from this address."
                          : "Too many connections from this address are waiting to start.");
  }
  ++count.unstarted;
  ++count.all;

  Connection connection;
  connection.id = NewGuid();
  connection.token = RandomHex(24);
  // The mask is built before the names are moved out on the next line.
  for (const auto& name : hubs) connection.hub_mask |= HubBit(name);
  connection.hubs = std::move(hubs);
  connection.address_key = std::move(address);
  connection.unstarted = true;
  connection.last_alive = now_();
  tokens_[connection.token] = connection.id;

  json body = json::object();
  body["Url"] = base_path_;
  body["ConnectionToken"] = connection.token;
  body["ConnectionId"] = connection.id;
  // Twice the sending interval, so one late keep-alive does not look like a lost connection: an
  // interval of 10 is announced as 20.
  body["KeepAliveTimeout"] = static_cast<double>(timings_.keep_alive.count() * 2);
  body["DisconnectTimeout"] = static_cast<double>(timings_.disconnect_timeout.count());
  body["ConnectionTimeout"] = static_cast<double>(timings_.connection_timeout.count());
  body["TryWebSockets"] = true;
  body["ProtocolVersion"] = wire::NegotiatedProtocol(Param(request, "clientProtocol"));
  body["TransportConnectTimeout"] = static_cast<double>(timings_.transport_connect_timeout.count());
  body["LongPollDelay"] = 0.0;
  auto placed = connections_.emplace(connection.id, std::move(connection)).first;
  // Claimed only after the move into the map, because the slot entry must point at the stored
  // connection and not at the local one.
  placed->second.slot = Claim(placed->second);
  return Plain(HttpResponse::Json(body.dump()));
}

std::optional<std::uint64_t> HubEndpoint::MessageId(const HttpRequest& request) const {
  // Long polling from the browser client puts the cursor in the form body, others in the query.
  std::string id = Param(request, "messageId");
  if (id.empty()) {
    auto form = wire::ParseForm(request.body, true);
    id = form["messageId"];
  }
  return ParseCursor(id);
}

EndpointReply HubEndpoint::Connect(const HttpRequest& request, Connection& connection, bool reconnect) {
  std::optional<std::uint64_t> replay;
  if (reconnect) replay = MessageId(request);
  EndpointReply reply;
  reply.stream = request.websocket ? TransportKind::WebSockets : TransportKind::ServerSentEvents;
  std::string id = connection.id;
  // The callback carries the id and not the connection, which may be gone by the time the
  // transport is ready; Attach looks it up again and closes the transport if so.
  reply.attach = [this, id, replay, reconnect](std::shared_ptr<Transport> transport) {
    Attach(id, std::move(transport), replay, !reconnect, reconnect);
  };
  return reply;
}

EndpointReply HubEndpoint::Poll(const HttpRequest& request, Connection& connection) {
  const bool reconnect = wire::RequestKind(request.path, base_path_) == "reconnect";
  // Without a usable cursor the poll waits for new messages only.
  std::uint64_t after = MessageId(request).value_or(connection.last_seq);
  connection.last_alive = now_();
  if (reconnect && connection.started) {
    for (Hub* hub : hubs_) hub->OnReconnected(connection.id);
  }
  // Sequence numbers rise through the buffer, so its last entry is enough to decide. With cursor 5
  // and a buffer ending at 7, messages 6 and 7 are returned now and no poll is held.
  if (!connection.buffer.empty() && connection.buffer.back().first > after)
    return Plain(HttpResponse::Json(Batch(connection, after, false)));
  EndpointReply reply;
  reply.stream = TransportKind::LongPolling;
  std::string id = connection.id;
  reply.attach = [this, id, after](std::shared_ptr<Transport> transport) {
    Attach(id, std::move(transport), after, false, false);
  };
  return reply;
}

EndpointReply HubEndpoint::Send(const HttpRequest& request, Connection& connection) {
  std::string data = Param(request, "data");
  if (data.empty()) {
    auto form = wire::ParseForm(request.body, true);
    data = form["data"];
  }
  return Plain(HttpResponse::Json(Invoke(connection, data)));
}

EndpointReply HubEndpoint::Start(Connection& connection) {
  if (!connection.started) {
    // Set before the hubs are called, so a repeated start gets the same answer without a second
    // OnConnected.
    connection.started = true;
    LeaveUnstarted(connection);
    std::string id = connection.id;
    for (Hub* hub : hubs_) {
      hub->OnConnected(id);
      if (!Find(id)) break;  // a hub may end the connection
    }
  }
  return Plain(HttpResponse::Json(R"({"Response":"started"})"));
}

EndpointReply HubEndpoint::Abort(Connection& connection) {
  Disconnect(connection.id, true);
  return Plain(HttpResponse::Text(""));
}

// Makes a transport the connection's current one. The callbacks are installed and the state is
// reset before anything is sent; then come the init batch, the replay and the reconnect event, in
// that order.
void HubEndpoint::Attach(const std::string& id, std::shared_ptr<Transport> transport,
                         std::optional<std::uint64_t> replay_from, bool send_init, bool reconnect) {
  Connection* connection = Find(id);
  if (!connection) {
    transport->Close();
    return;
  }
  if (connection->transport && connection->transport != transport) {
    // A newer transport for the same connection ends the older one.
    auto old = std::move(connection->transport);
    // The callbacks are cleared first, so ending the old transport cannot call back into the
    // endpoint.
    old->on_closed = nullptr;
    old->on_text = nullptr;
    old->on_drained = nullptr;
    // A held poll is a request still waiting for its answer, so it gets an empty batch; the other
    // kinds are closed.
    if (old->kind() == TransportKind::LongPolling && old->IsOpen()) old->Send(Batch(*connection, connection->last_seq, false));
    else old->Close();
  }
  Transport* raw = transport.get();
  const ConnectionSlot slot = connection->slot;
  // The raw pointer is only compared in Detach, to tell whether the closed transport is still the
  // current one.
  transport->on_closed = [this, id, raw] { Detach(id, raw); };
  transport->on_drained = [this, slot, raw] {
    Connection* c = Resolve(slot);
    if (c && c->transport.get() == raw && !c->outgoing.empty()) Flush(*c, false);
  };
  if (transport->kind() == TransportKind::WebSockets) {
    transport->on_text = [this, slot, raw](std::string text) {
      Connection* c = Resolve(slot);
      // Text from a transport that has been replaced is ignored.
      if (!c || c->transport.get() != raw) return;
      std::string result = Invoke(*c, text);
      c = Resolve(slot);  // the call may have ended the connection
      if (!c || c->transport.get() != raw || result.empty()) return;
      // The call's own replies go before its result, as a client reading them in order expects,
      // and in the same transmission.
      if (!c->outgoing.empty()) {
        raw->Cork();
        Flush(*c, true);
      }
      raw->Send(std::move(result));
    };
  }
  connection->transport = std::move(transport);
  connection->ever_connected = true;
  connection->last_alive = now_();
  connection->last_keep_alive = connection->last_alive;
  connection->poll_started = connection->last_alive;
  // Flush later uses this cursor to choose what a held poll receives.
  connection->poll_after = replay_from.value_or(connection->last_seq);
  // What was queued for an earlier transport is in the init cursor or the replay below.
  connection->outgoing.clear();
  connection->outgoing_bytes = 0;

  if (raw->kind() == TransportKind::LongPolling) {
    // Held until a message arrives; one that came while the poll was on its way to being held
    // (its socket lives on another thread) answers it at once.
    if (!connection->buffer.empty() && connection->buffer.back().first > connection->poll_after) {
      // Moved out before sending, so the connection holds no transport once the poll is answered
      // and the next poll can attach.
      auto held = std::move(connection->transport);
      held->on_closed = nullptr;
      held->Send(Batch(*connection, connection->poll_after, false));
    }
    return;
  }

  // The init batch has no messages, since its starting point is the latest number; missed ones
  // follow in the replay.
  if (send_init) raw->Send(Batch(*connection, connection->last_seq, true));
  if (replay_from && !connection->buffer.empty() && connection->buffer.back().first > *replay_from)
    raw->Send(Batch(*connection, *replay_from, false));
  if (reconnect && connection->started) {
    for (Hub* hub : hubs_) hub->OnReconnected(id);
  }
}

// Losing a transport does not end the connection. The disconnect timeout starts from here, and a
// new transport attached before it runs out carries on with the same connection.
void HubEndpoint::Detach(const std::string& id, const Transport* transport) {
  Connection* connection = Find(id);
  if (!connection || connection->transport.get() != transport) return;
  connection->transport.reset();
  connection->last_alive = now_();
}

// Builds a batch from the replay buffer. With last_seq 10 and after 8, the cursor is "d-a" and the
// messages are 9 and 10; those already pushed out of the buffer are left out.
std::string HubEndpoint::Batch(const Connection& connection, std::uint64_t after, bool init) const {
  std::string out = "{\"C\":\"" + CursorText(connection.last_seq) + "\"";
  if (init) out += ",\"S\":1";
  out += ",\"M\":[";
  std::size_t count = 0;
  bool first = true;
  for (const auto& [seq, message] : connection.buffer) {
    if (seq <= after) continue;
    // The cursor above names the newest message, so stopping early would make the client skip the
    // rest. kReplayMessages must therefore stay no larger than kBatchLimit.
    if (count++ == kBatchLimit) break;
    if (!first) out += ',';
    first = false;
    out += *message;
  }
  out += "]}";
  return out;
}

// Encodes a message once so that many connections can share the text. args_json is inserted as it
// stands and must already be a JSON array. For an unknown hub the text stays null, and Send
// refuses it.
HubEndpoint::Message HubEndpoint::Prepare(std::string_view hub, std::string_view method, std::string_view args_json) const {
  Message message;
  message.hub_bit = HubBit(hub);
  if (message.hub_bit == 0) return message;
  std::string text;
  // The fixed pieces take 16 characters and the quotes 4, so 24 spares a second allocation unless
  // escaping lengthens a name.
  text.reserve(args_json.size() + hub.size() + method.size() + 24);
  text += "{\"H\":";
  text += wire::Quote(hub);
  text += ",\"M\":";
  text += wire::Quote(method);
  text += ",\"A\":";
  text += args_json;
  text += '}';
  message.text = std::make_shared<const std::string>(std::move(text));
  return message;
}

// True means the message was queued, not that it arrived; with no open transport it waits in the
// replay buffer.
bool HubEndpoint::SendToConnection(const std::string& connection_id, std::string_view hub, std::string_view method,
                                   const std::string& args_json) {
  Connection* connection = Find(connection_id);
  if (!connection) return false;
  const std::uint32_t bit = HubBit(hub);
  if ((connection->hub_mask & bit) == 0) return false;  // the browser client cannot take messages for hubs it lacks
  Queue(*connection, Prepare(hub, method, args_json).text);
  return true;
}

// The cheap path for sending one prepared message to many connections: an array lookup and a mask
// test, with no text built.
bool HubEndpoint::Send(ConnectionSlot slot, const Message& message) {
  Connection* connection = Resolve(slot);
  if (!connection || !message.text || (connection->hub_mask & message.hub_bit) == 0) return false;
  Queue(*connection, message.text);
  return true;
}

// Numbers the message and stores it for replay first, so one sent during a gap is still there for
// the next transport.
void HubEndpoint::Queue(Connection& connection, const std::shared_ptr<const std::string>& message) {
  const std::uint64_t seq = ++connection.last_seq;
  connection.buffer_bytes += message->size();
  connection.buffer.emplace_back(seq, message);
  while (connection.buffer.size() > 1 &&
         (connection.buffer.size() > kReplayMessages || connection.buffer_bytes > kReplayBytes)) {
    // The oldest go first: three messages of 3000 bytes make 9000, over the 8192 limit, so one is
    // dropped and 6000 remain. The newest is kept even when it alone is over the limit.
    connection.buffer_bytes -= connection.buffer.front().second->size();
    connection.buffer.pop_front();
  }
  auto& transport = connection.transport;
  if (!transport || !transport->IsOpen()) return;  // kept for the replay of a reconnect only
  connection.outgoing.emplace_back(seq, message);
  connection.outgoing_bytes += message->size();
  // Without a deferring function each message is written at once. With one, the connection is
  // listed once and a single FlushDirty is posted for all of them, so messages queued in between
  // share a frame.
  if (!defer_) return Flush(connection, true);
  if (connection.dirty) return;
  connection.dirty = true;
  dirty_.push_back(connection.slot);
  if (flush_posted_) return;
  flush_posted_ = true;
  defer_([this] { FlushDirty(); });
}

void HubEndpoint::FlushDirty() {
  // Cleared before any sending, so a message queued during this run posts another run.
  flush_posted_ = false;
  // Swapping gives new entries an empty list to go into while this one is walked, and both vectors
  // keep their memory for later runs.
  flushing_.swap(dirty_);
  for (ConnectionSlot slot : flushing_) {
    Connection* connection = Resolve(slot);
    if (!connection) continue;
    // Cleared before the flush so that later messages can list the connection again.
    connection->dirty = false;
    Flush(*connection, false);
  }
  flushing_.clear();
}

// Sends what is waiting in outgoing. With now set, a busy transport does not hold it back.
void HubEndpoint::Flush(Connection& connection, bool now) {
  auto& transport = connection.transport;
  if (connection.outgoing.empty()) return;
  if (!transport || !transport->IsOpen()) {
    connection.outgoing.clear();
    connection.outgoing_bytes = 0;
    return;
  }
  if (transport->kind() == TransportKind::LongPolling) {
    // A held poll answers once, with everything after its cursor.
    connection.outgoing.clear();
    // Dropping the list loses nothing, as the answer is built from the replay buffer.
    connection.outgoing_bytes = 0;
    auto held = std::move(transport);
    held->on_closed = nullptr;
    // The connection has no transport until the client polls again, so its timeout counts from
    // this answer.
    connection.last_alive = now_();
    held->Send(Batch(connection, connection.poll_after, false));
    return;
  }
  if (!now && transport->Busy() && connection.outgoing_bytes < kHoldWhileBusy) return;  // on_drained comes back
  auto& outgoing = connection.outgoing;
  // 250 waiting messages go out as frames of 100, 100 and 50.
  for (std::size_t first = 0; first < outgoing.size(); first += kBatchLimit) {
    const std::size_t last = std::min(outgoing.size(), first + kBatchLimit) - 1;
    std::string frame;
    frame.reserve(connection.outgoing_bytes + 40);
    frame += "{\"C\":\"";
    // Each frame carries the number of its own last message, so a client cut off between two
    // frames reconnects from what it really received.
    frame += CursorText(outgoing[last].first);
    frame += "\",\"M\":[";
    for (std::size_t i = first; i <= last; ++i) {
      if (i != first) frame += ',';
      frame += *outgoing[i].second;
    }
    frame += "]}";
    transport->Send(std::move(frame));
    if (!connection.transport || !connection.transport->IsOpen()) break;  // dropped as a slow reader
  }
  connection.outgoing.clear();
  connection.outgoing_bytes = 0;
}

// Runs one client call and returns the reply text. Empty text means the frame was dropped and gets
// no reply over a socket; a call to an unknown hub or method is answered with an error.
std::string HubEndpoint::Invoke(Connection& connection, std::string_view text) {
  if (text.empty() || !WithinJsonDepth(text, kMaxJsonDepth)) return {};
  json call = json::parse(text, nullptr, false);
  if (!call.is_object()) {
    LogBadFrame("a frame that is not a JSON object");
    return {};
  }
  std::string call_id = "0";
  if (auto it = call.find("I"); it != call.end()) {
    // The id is echoed as text whether it came as a string or an integer: 7 and "7" both return
    // "7". Without one it is "0".
    if (it->is_string()) call_id = it->get<std::string>();
    else if (it->is_number_integer()) call_id = std::to_string(it->get<long long>());
  }
  auto hub_name = call.find("H");
  auto method = call.find("M");
  if (hub_name == call.end() || !hub_name->is_string() || method == call.end() || !method->is_string()) {
    LogBadFrame("an invocation without hub or method");
    return {};
  }
  json args = json::array();
  // Missing arguments, or ones that are not an array, count as an empty list.
  if (auto it = call.find("A"); it != call.end() && it->is_array()) args = *it;

  json result = json::object();
  Hub* hub = FindHub(hub_name->get<std::string>());
  if (!hub) {
    result["I"] = call_id;
    result["E"] = "'" + hub_name->get<std::string>() + "' Hub could not be resolved.";
    return result.dump(-1, ' ', false, json::error_handler_t::replace);
  }
  // Set before the call, so that if the hub ends the connection while it runs, Disconnect still
  // tells the hubs.
  connection.called_hubs = true;
  const std::string id = connection.id;  // a hub may end the connection during the call
  HubCallResult outcome = hub->Invoke(id, method->get<std::string>(), args);
  result["I"] = call_id;
  if (!outcome.found) {
    result["E"] = "'" + method->get<std::string>() + "' method could not be resolved.";
  } else if (!outcome.error.empty()) {
    result["E"] = outcome.error;
  }
  // By default dump throws on invalid UTF-8, which a hub's error text could contain; replace puts
  // a substitute character there instead.
  return result.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Removes the connection from every table before the transport or the hubs hear of it. A hub that
// sends to this id or ends it again from OnDisconnected then finds nothing, and the call returns
// harmlessly.
void HubEndpoint::Disconnect(const std::string& id_ref, bool stop_called) {
  const std::string id = id_ref;  // the caller's text may live in the connection removed below
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  // Released while the entry still points at a stored connection; after the erase it would point
  // at freed memory.
  Release(it->second.slot);
  Connection connection = std::move(it->second);
  connections_.erase(it);
  tokens_.erase(connection.token);
  Forget(connection);
  if (auto& transport = connection.transport) {
    transport->on_closed = nullptr;
    transport->on_text = nullptr;
    transport->on_drained = nullptr;
    if (transport->kind() == TransportKind::LongPolling && transport->IsOpen())
      transport->Send(Batch(connection, connection.last_seq, false));
    else
      transport->Close();
  }
  // A client that skipped /start may still have joined rooms through its calls; its seats must
  // learn that it went.
  if (connection.started || connection.called_hubs) {
    // Called last, with the copied id.
    for (Hub* hub : hubs_) hub->OnDisconnected(id, stop_called);
  }
}

// An end from the server's side is reported to the hubs as not asked for by the client.
void HubEndpoint::End(const std::string& connection_id) { Disconnect(connection_id, false); }

void HubEndpoint::LogBadFrame(std::string_view what) {
  std::size_t held_back = 0;
  if (bad_frames_log_.Allow(held_back, now_())) log::Warn("hub: dropped {}{}", what, LogLimiter::Note(held_back));
}

// Drops closed transports, ends held polls that have waited long enough, sends keep-alives and
// collects expired connections. One time reading serves the whole pass.
void HubEndpoint::Tick() {
  const TimePoint now = now_();
  std::vector<std::string> expired;
  for (auto& [id, connection] : connections_) {
    auto& transport = connection.transport;
    // last_alive is left alone here, so the timeout counts from the last pass that saw the
    // transport open.
    if (transport && !transport->IsOpen()) transport.reset();
    // A client falling back from one transport to the next is still trying while one is open.
    if (!connection.started && !transport && now - connection.last_alive >= limits_.start_timeout) {
      expired.push_back(id);
      continue;
    }
    if (transport) {
      connection.last_alive = now;
      if (transport->kind() == TransportKind::LongPolling) {
        if (now - connection.poll_started >= timings_.connection_timeout) {
          auto held = std::move(transport);
          held->on_closed = nullptr;
          // An empty batch ends the long wait, and the client is expected to poll again. The
          // timeout then runs from last_alive, which was set just above.
          held->Send(Batch(connection, connection.last_seq, false));
        }
      } else if (now - connection.last_keep_alive >= timings_.keep_alive) {
        connection.last_keep_alive = now;
        transport->SendKeepAlive();
      }
    } else if (now - connection.last_alive > timings_.disconnect_timeout + kDisconnectThreshold) {
      // With a disconnect timeout of 30 seconds, a connection without a transport is dropped once
      // more than 35 seconds have passed.
      expired.push_back(id);
    }
  }
  // Done after the loop because Disconnect erases from the map being walked.
  for (const auto& id : expired) Disconnect(id, false);
}

void HubEndpoint::CloseAll() {
  std::vector<std::string> ids;
  // The ids are copied for the same reason. If a hub ends another connection meanwhile, its id is
  // no longer found and is skipped.
  for (const auto& [id, connection] : connections_) ids.push_back(id);
  for (const auto& id : ids) Disconnect(id, true);
}

}  // namespace ludo::server
