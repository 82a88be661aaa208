#pragma once
// The server side of the classic hub protocol over plain request values: negotiate, connect,
// reconnect, start, send, poll, abort and ping; cursors, replay on reconnect, keep-alives and
// the disconnect timeout. Sockets live in the net layer; this class never touches them. It runs
// on one thread (the server's I/O thread) and takes time as an argument so tests can use a
// manual clock.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/signalr/ConnectionSlot.h"
#include "server/signalr/Http.h"
#include "server/signalr/Hub.h"
#include "server/signalr/Transport.h"
#include "server/util/LogLimiter.h"

namespace ludo::server {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

struct HubTimings {
  std::chrono::seconds keep_alive{10};          // a keep-alive every this long on streaming transports
  std::chrono::seconds disconnect_timeout{30};  // no transport for this long (+5 s) ends the connection
  std::chrono::seconds connection_timeout{110}; // a long poll is held at most this long
  std::chrono::seconds transport_connect_timeout{5};
};

// Caps that keep one client from filling the endpoint with connections it never uses.
struct HubLimits {
  std::size_t max_connections = 50000;  // negotiated connections in all; more are refused
  // Connections from one address (see AddressKey) that were negotiated but not started yet, and
  // connections from one address in all (started ones live on for the disconnect timeout after
  // their transport is gone, so a flood that starts what it negotiates meets this cap).
  std::size_t max_unstarted_per_address = 16;
  std::size_t max_connections_per_address = 1000;
  // A connection that is not started, and has no transport open, this long after its negotiation
  // (or its last transport) is removed.
  std::chrono::seconds start_timeout{10};
};

// What the socket layer must do with a request: write a response, or hand over a transport of
// the given kind (after the WebSocket handshake, or after writing the event-stream header, or as
// a held long-poll response) by calling `attach`.
struct EndpointReply {
  HttpResponse response;
  std::optional<TransportKind> stream;
  std::function<void(std::shared_ptr<Transport>)> attach;
};

class HubEndpoint {
 public:
  HubEndpoint(std::string base_path, HubTimings timings, std::function<TimePoint()> now, HubLimits limits = {});

  void AddHub(Hub& hub);  // hubs outlive the endpoint's use of them
  const std::string& base_path() const { return base_path_; }
  const HubTimings& timings() const { return timings_; }

  // Routes a request under the base path. Other paths are not the endpoint's business.
  bool Handles(const HttpRequest& request) const;
  EndpointReply Handle(const HttpRequest& request);

  // A hub invocation {"H","M","A"} written once, to be queued for any number of connections.
  // `args_json` is the JSON array text of the arguments.
  struct Message {
    std::shared_ptr<const std::string> text;  // null: no such hub
    std::uint32_t hub_bit = 0;
  };
  Message Prepare(std::string_view hub, std::string_view method, std::string_view args_json) const;

  // Queues a hub invocation for one connection (and keeps it for replay). Connections that did not
  // subscribe to the hub, or that are gone, are skipped. Returns whether the message was queued.
  bool SendToConnection(const std::string& connection_id, std::string_view hub, std::string_view method,
                        const std::string& args_json);
  bool Send(ConnectionSlot slot, const Message& message);
  // The slot of a live connection (invalid when there is none), for senders that resolve a
  // connection once and then send to it many times.
  ConnectionSlot SlotOf(const std::string& connection_id) const;

  // What is queued for a connection goes out as one frame (the "M" array holds every message).
  // With a deferral set, frames go when the deferred call runs (the server posts it to the end of
  // the I/O loop's turn), and while a transport is still writing the previous frame the next one
  // waits for it; without one, every message goes at once.
  void DeferFlushes(std::function<void(std::function<void()>)> defer) { defer_ = std::move(defer); }

  // Keep-alives, long-poll time-outs and the disconnect time-out; call about once a second.
  void Tick();

  // Ends one connection as if it had aborted (a hub gave up on it).
  void End(const std::string& connection_id);
  // Ends every connection (server shutdown).
  void CloseAll();

  std::size_t connection_count() const { return connections_.size(); }
  bool IsConnected(const std::string& connection_id) const;

 private:
  struct Connection {
    std::string id;
    std::string token;
    std::vector<std::string> hubs;  // lower-cased names from connectionData
    std::uint32_t hub_mask = 0;     // the same hubs as bits by their place in hubs_
    ConnectionSlot slot;
    std::shared_ptr<Transport> transport;
    bool started = false;
    bool called_hubs = false;  // sent an invocation: the hubs hear of its end even without /start
    std::string address_key;
    bool unstarted = false;  // counted as such in by_address_ until started or removed
    bool ever_connected = false;
    std::uint64_t last_seq = 0;
    // Recent hub messages for replay; a room's fan-out shares one text among its members.
    std::deque<std::pair<std::uint64_t, std::shared_ptr<const std::string>>> buffer;
    std::size_t buffer_bytes = 0;
    TimePoint last_alive;      // last moment a transport was live
    TimePoint last_keep_alive;
    TimePoint poll_started;
    std::uint64_t poll_after = 0;  // cursor of the held long poll
    // Messages for the live streaming transport not written yet, and whether the connection
    // waits in dirty_ for the next flush.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const std::string>>> outgoing;
    std::size_t outgoing_bytes = 0;
    bool dirty = false;
  };
  struct SlotEntry {
    Connection* connection = nullptr;
    std::uint32_t generation = 1;
  };

  EndpointReply Negotiate(const HttpRequest& request);
  EndpointReply Connect(const HttpRequest& request, Connection& connection, bool reconnect);
  EndpointReply Poll(const HttpRequest& request, Connection& connection);
  EndpointReply Send(const HttpRequest& request, Connection& connection);
  EndpointReply Start(Connection& connection);
  EndpointReply Abort(Connection& connection);

  void Attach(const std::string& id, std::shared_ptr<Transport> transport, std::optional<std::uint64_t> replay_from,
              bool send_init, bool reconnect);
  void Detach(const std::string& id, const Transport* transport);
  void Deliver(Connection& connection);
  std::string Batch(const Connection& connection, std::uint64_t after, bool init) const;
  void Queue(Connection& connection, const std::shared_ptr<const std::string>& message);
  // Writes what is queued for the connection; held back while its transport is busy unless `now`.
  void Flush(Connection& connection, bool now);
  void FlushDirty();
  ConnectionSlot Claim(Connection& connection);
  void Release(ConnectionSlot slot);
  Connection* Resolve(ConnectionSlot slot) const;
  std::string Invoke(Connection& connection, std::string_view text);
  void Disconnect(const std::string& id, bool stop_called);
  Connection* Find(const std::string& id);
  Connection* FromToken(const HttpRequest& request, std::string& error);
  Hub* FindHub(std::string_view name) const;
  std::uint32_t HubBit(std::string_view name) const;  // 0 when no such hub
  void LeaveUnstarted(Connection& connection);
  void Forget(Connection& connection);  // out of the counts by address
  std::optional<std::uint64_t> MessageId(const HttpRequest& request) const;
  void LogBadFrame(std::string_view what);  // rate-limited: a client controls how often

  std::string base_path_;
  HubTimings timings_;
  std::function<TimePoint()> now_;
  HubLimits limits_;
  struct AddressCount {
    std::size_t all = 0;
    std::size_t unstarted = 0;
  };
  std::map<std::string, AddressCount> by_address_;
  LogLimiter negotiate_log_;
  std::vector<Hub*> hubs_;
  std::map<std::string, Connection> connections_;  // by connection id
  std::map<std::string, std::string> tokens_;      // token -> connection id
  std::vector<SlotEntry> slots_;
  std::vector<std::uint32_t> free_slots_;
  std::function<void(std::function<void()>)> defer_;
  std::vector<ConnectionSlot> dirty_;  // connections with something queued, in the order it came
  std::vector<ConnectionSlot> flushing_;
  bool flush_posted_ = false;
  LogLimiter bad_frames_log_{std::chrono::minutes(1), 10};
};

// The cursor text written as "C" for a sequence number, and back.
std::string CursorText(std::uint64_t seq);
std::optional<std::uint64_t> ParseCursor(std::string_view text);

}  // namespace ludo::server
