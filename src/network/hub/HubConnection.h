#pragma once
// A classic hub client: negotiate, open a transport, wait for the init message, start; watch the
// keep-alives; reconnect with the cursor within the disconnect timeout; abort on stop. It lives on
// the main thread: transports and HTTP answers come back there, and so does every notification.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "network/MainThread.h"
#include "network/http/HttpClient.h"
#include "network/hub/ConnectionState.h"
#include "network/hub/Frames.h"
#include "network/hub/Transport.h"

namespace ludo::network::hub {

struct HubOptions {
  std::string url;                 // the hub address, e.g. "http://host:port//signalr"
  std::vector<std::string> hubs;   // hubs whose calls we want, e.g. {"Event"}
  std::vector<std::string> transports{"webSockets", "longPolling"};
  double reconnect_delay = 2;      // seconds between reconnect attempts
};

struct HubNotifications {
  std::function<void(ConnectionState old_state, ConnectionState new_state)> state_changed;
  std::function<void()> connected;
  std::function<void()> closed;
  std::function<void(const std::string&)> error;
  std::function<void()> reconnecting;
  std::function<void()> reconnected;
  std::function<void()> slow;
};

class HubConnection {
 public:
  using Handler = std::function<void(const nlohmann::json& args)>;
  using InvokeDone = std::function<void(Result<nlohmann::json>)>;

  HubConnection(HubOptions options, http::HttpClient& http, TransportFactory transports, Timers& timers);
  ~HubConnection();
  HubConnection(const HubConnection&) = delete;
  HubConnection& operator=(const HubConnection&) = delete;

  HubNotifications& Notifications() { return notify_; }

  // Opens from Initial or Closed; ignored in every other state.
  void Start();
  // Aborts the connection on the server and ends in Closed.
  void Stop();
  // The reconnect procedure: from Initial it opens; while Reconnecting it tries again now
  // instead of waiting for the next attempt; otherwise nothing is needed.
  void Reconnect();
  // Drops server calls received before the connection was started and not yet delivered.
  void ClearBuffer();

  ConnectionState State() const { return state_; }
  const std::string& Url() const { return options_.url; }
  const std::string& ConnectionId() const { return negotiation_.connection_id; }
  std::string_view TransportName() const;

  // Server calls are matched to handlers ignoring the case of hub and method names.
  void On(std::string_view hub, std::string_view method, Handler handler);
  // Sends a call; `done` gets the server's result or an error. Only while Connected.
  void Invoke(std::string_view hub, std::string_view method, nlohmann::json args, InvokeDone done = {});

 private:
  void ChangeState(ConnectionState next);
  void OnNegotiated(Result<http::Response> answer);
  void TryNextTransport();
  void OnTransportOpened(std::uint64_t generation, Result<void> result);
  void OnMessage(std::uint64_t generation, const std::string& text);
  void OnLost(std::uint64_t generation, const std::string& error);
  void SendStart();
  void BeginReconnect(const std::string& reason);
  void AttemptReconnect();
  void Close(bool send_abort, std::optional<std::string> error);
  void FailPending(const std::string& why);
  void Deliver(const HubInvocation& call);
  void StartKeepAliveWatch();
  void CheckKeepAlive();
  bool OpenTransport(const std::string& name, bool reconnect);
  void RetireTransport();
  std::string CommonQuery() const;
  std::string Command(std::string_view command, bool with_transport) const;

  HubOptions options_;
  http::HttpClient& http_;
  TransportFactory make_transport_;
  Timers& timers_;
  HubNotifications notify_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  ConnectionState state_ = ConnectionState::Initial;
  Negotiation negotiation_;
  std::unique_ptr<Transport> transport_;
  std::vector<std::unique_ptr<Transport>> retired_;
  std::string transport_name_;
  std::vector<std::string> transports_left_;
  std::uint64_t generation_ = 0;
  bool init_received_ = false;
  std::optional<http::HttpClient::Id> pending_http_;

  std::string message_id_;
  std::string groups_token_;
  double last_message_at_ = 0;
  bool slow_reported_ = false;

  std::map<std::string, Handler> handlers_;
  std::deque<HubInvocation> buffered_;
  std::map<std::string, InvokeDone> pending_calls_;
  std::uint64_t next_call_id_ = 0;

  TimerSlot connect_timer_;
  TimerSlot disconnect_timer_;
  TimerSlot reconnect_timer_;
  TimerSlot retire_timer_;
  RepeatingTimer keep_alive_timer_;
};

}  // namespace ludo::network::hub
