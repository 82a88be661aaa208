/*
 * Drives one hub connection through negotiate, transport opening, start and reconnecting. Start
 * asks the server for its terms, then TryNextTransport opens the allowed transports in turn until
 * one brings the init message, and SendStart's answer makes the state Connected. From there
 * OnMessage passes hub calls to handlers and results to their waiting invocations, while a lost or
 * silent transport leads to BeginReconnect. Callbacks carry the generation_ they were made under
 * and do nothing once it has moved on. Close is the common way out to Closed and releases timers,
 * transport and pending calls.
 */
#include "network/hub/HubConnection.h"

#include <algorithm>
#include <exception>

#include "base/Log.h"
#include "base/Strings.h"
#include "network/http/Url.h"

namespace ludo::network::hub {

namespace {

// Lower case makes the lookup ignore case: "Chat" and "Send" give "chat.send", both when
// registering and when delivering.
std::string HandlerKey(std::string_view hub, std::string_view method) {
  return strings::ToLower(hub) + '.' + strings::ToLower(method);
}

}  // namespace

HubConnection::HubConnection(HubOptions options, http::HttpClient& http, TransportFactory transports, Timers& timers)
    : options_(std::move(options)),
      http_(http),
      make_transport_(std::move(transports)),
      timers_(timers),
      connect_timer_(timers),
      disconnect_timer_(timers),
      reconnect_timer_(timers),
      retire_timer_(timers),
      keep_alive_timer_(timers) {}

// Ends without an abort request, notifications or answers to pending invocations; an owner that
// wants those calls Stop first. Callbacks that hold a weak pointer to alive_ see it expire once
// the members are gone.
HubConnection::~HubConnection() {
  *alive_ = false;
  if (pending_http_) http_.Cancel(*pending_http_);
  if (transport_) transport_->Stop();
}

std::string_view HubConnection::TransportName() const { return transport_name_; }

void HubConnection::On(std::string_view hub, std::string_view method, Handler handler) {
  // A second registration under the same key replaces the first.
  handlers_[HandlerKey(hub, method)] = std::move(handler);
}

void HubConnection::ChangeState(ConnectionState next) {
  if (next == state_) return;
  const ConnectionState old = state_;
  // The new state is stored before the callback runs, so code called from it sees the state it was
  // told about.
  state_ = next;
  if (notify_.state_changed) notify_.state_changed(old, next);
}

std::string HubConnection::CommonQuery() const {
  std::string query = "clientProtocol=" + std::string(kClientProtocol);
  // Start resets negotiation_, so the negotiate request goes out without a token and the later
  // ones carry it.
  if (!negotiation_.connection_token.empty()) {
    query += "&connectionToken=" + http::PercentEncode(negotiation_.connection_token);
  }
  query += "&connectionData=" + http::PercentEncode(WriteConnectionData(options_.hubs));
  return query;
}

std::string HubConnection::Command(std::string_view command, bool with_transport) const {
  std::string url = http::JoinPath(options_.url, command) + '?';
  if (with_transport) url += "transport=" + transport_name_ + '&';
  return url + CommonQuery();
}

void HubConnection::Start() {
  if (state_ != ConnectionState::Initial && state_ != ConnectionState::Closed) return;
  // A restart from Closed must not reuse the old token, cursor or groups, which belong to the
  // previous connection.
  negotiation_ = Negotiation{};
  message_id_.clear();
  groups_token_.clear();
  init_received_ = false;
  transport_name_.clear();
  ChangeState(ConnectionState::Negotiating);
  http::Request request;
  request.url = Command("negotiate", false);
  std::weak_ptr<bool> alive = alive_;
  const auto generation = ++generation_;
  pending_http_ = http_.Send(std::move(request), [this, alive, generation](Result<http::Response> answer) {
    if (alive.expired() || generation != generation_) return;
    pending_http_.reset();
    OnNegotiated(std::move(answer));
  });
}

void HubConnection::OnNegotiated(Result<http::Response> answer) {
  if (state_ != ConnectionState::Negotiating) return;
  if (!answer) return Close(false, "Error during negotiation request: " + answer.error().message);
  if (answer->status != 200) {
    return Close(false, "Error during negotiation request: HTTP " + std::to_string(answer->status));
  }
  auto negotiation = ParseNegotiation(answer->body);
  if (!negotiation) return Close(false, "Error during negotiation request: " + negotiation.error().message);
  negotiation_ = std::move(*negotiation);
  ChangeState(ConnectionState::Connecting);
  transports_left_.clear();
  // The order of options_.transports is the order of preference; webSockets is dropped when the
  // server has said it does not offer it.
  for (const auto& name : options_.transports) {
    if (name == "webSockets" && !negotiation_.try_web_sockets) continue;
    transports_left_.push_back(name);
  }
  TryNextTransport();
}

bool HubConnection::OpenTransport(const std::string& name, bool reconnect) {
  auto transport = make_transport_ ? make_transport_(name) : nullptr;
  if (!transport) return false;
  // Each opening takes a new number, so messages, losses and opening results from an earlier
  // transport are ignored from here on.
  const auto generation = ++generation_;
  TransportRequest request;
  request.base_url = options_.url;
  request.query = CommonQuery();
  request.reconnect = reconnect;
  // Only a reconnect carries the cursor and groups, which tell the server where to resume; a first
  // opening has none to give.
  if (reconnect) {
    request.message_id = message_id_;
    request.groups_token = groups_token_;
  }
  std::weak_ptr<bool> alive = alive_;
  TransportHandlers handlers;
  handlers.on_message = [this, alive, generation](std::string text) {
    if (!alive.expired()) OnMessage(generation, text);
  };
  handlers.on_lost = [this, alive, generation](std::string error) {
    if (!alive.expired()) OnLost(generation, error);
  };
  // Read at the time of the call, not copied at opening, so a transport that polls again gets the
  // cursor of the latest message.
  handlers.cursor = [this, alive]() -> std::pair<std::string, std::string> {
    if (alive.expired()) return {};
    return {message_id_, groups_token_};
  };
  transport_name_ = name;
  last_message_at_ = timers_.Now();
  // Owned before it starts: a transport may report its opening before Start returns.
  transport_ = std::move(transport);
  transport_->Start(std::move(request), std::move(handlers), [this, alive, generation](Result<void> result) {
    if (!alive.expired()) OnTransportOpened(generation, std::move(result));
  });
  return true;
}

void HubConnection::TryNextTransport() {
  RetireTransport();
  while (!transports_left_.empty()) {
    const std::string name = transports_left_.front();
    transports_left_.erase(transports_left_.begin());
    init_received_ = false;
    // The init message must come within the server's allowance, or we try the next transport.
    connect_timer_.Start(negotiation_.transport_connect_timeout, [this] {
      log::Warn("hub: {} gave no init message in time", transport_name_);
      TryNextTransport();
    });
    // False means the factory had no such transport, so the loop goes on to the next name. If a
    // callback has already moved the state on, the loop must not start another.
    if (OpenTransport(name, false) || state_ != ConnectionState::Connecting) return;
    connect_timer_.Stop();
  }
  if (state_ == ConnectionState::Connecting) Close(true, "No transport could be initialized successfully.");
}

void HubConnection::OnTransportOpened(std::uint64_t generation, Result<void> result) {
  if (generation != generation_) return;
  // While connecting, a failure moves on to the next transport, and a success changes nothing yet.
  // While reconnecting, a success alone completes the job, as no init message or start request is
  // needed.
  if (state_ == ConnectionState::Connecting) {
    if (!result) {
      log::Warn("hub: {} failed: {}", transport_name_, result.error().message);
      connect_timer_.Stop();
      TryNextTransport();
    }
    return;  // the init message completes the opening
  }
  if (state_ != ConnectionState::Reconnecting) return;
  if (!result) {
    log::Warn("hub: reconnect over {} failed: {}", transport_name_, result.error().message);
    RetireTransport();
    // Only the retry timer is set again; the disconnect timer keeps running across failed
    // attempts, so they share a single time limit.
    reconnect_timer_.Start(options_.reconnect_delay, [this] { AttemptReconnect(); });
    return;
  }
  disconnect_timer_.Stop();
  last_message_at_ = timers_.Now();
  ChangeState(ConnectionState::Connected);
  if (notify_.reconnected) notify_.reconnected();
  StartKeepAliveWatch();
}

void HubConnection::OnMessage(std::uint64_t generation, const std::string& text) {
  if (generation != generation_ || state_ == ConnectionState::Closed) return;
  auto frame = ParseServerFrame(text);
  if (!frame) {
    log::Warn("hub: dropped a frame: {}", frame.error().message);
    return;
  }
  // A hub result does not count as a sign of life: of the frames, only the other kinds refresh the
  // time that CheckKeepAlive measures from.
  if (frame->kind != ServerFrame::Kind::Result) {
    last_message_at_ = timers_.Now();
    slow_reported_ = false;
  }
  switch (frame->kind) {
    case ServerFrame::Kind::KeepAlive:
    case ServerFrame::Kind::Progress:
      return;
    case ServerFrame::Kind::Result: {
      const auto it = pending_calls_.find(frame->result.id);
      // The call may have been failed already, for example by FailPending when a reconnect began,
      // and a late result for it is dropped.
      if (it == pending_calls_.end()) return;
      InvokeDone done = std::move(it->second);
      // Removed before the callback runs, so the callback can invoke again without disturbing this
      // entry, and no call is answered twice.
      pending_calls_.erase(it);
      if (!done) return;
      if (frame->result.error) return done(Fail(*frame->result.error));
      return done(frame->result.result.value_or(nlohmann::json()));
    }
    case ServerFrame::Kind::Persistent:
      break;
  }
  PersistentResponse& response = frame->persistent;
  // A frame without a cursor or groups token leaves the stored one as it was, so a reconnect still
  // resumes from the last known place.
  if (response.message_id) message_id_ = *response.message_id;
  if (response.groups_token) groups_token_ = *response.groups_token;
  if (response.error) {
    // The server ends the connection; it knows, so no abort is sent.
    return Close(false, *response.error);
  }
  for (auto& call : response.messages) {
    if (state_ == ConnectionState::Connecting) {
      buffered_.push_back(std::move(call));  // delivered once the start is confirmed
    } else {
      Deliver(call);
    }
  }
  // init_received_ keeps a repeated init message from sending a second start request.
  if (response.initialized && state_ == ConnectionState::Connecting && !init_received_) {
    init_received_ = true;
    connect_timer_.Stop();
    SendStart();
  }
  // Acts only for transports without keep-alive support. transport_ is tested again because a
  // handler called above may have stopped the connection.
  if (response.should_reconnect && transport_ && !transport_->SupportsKeepAlive() &&
      state_ == ConnectionState::Connected) {
    BeginReconnect("the server asked us to reconnect");
  }
}

void HubConnection::SendStart() {
  http::Request request;
  request.url = Command("start", true);
  std::weak_ptr<bool> alive = alive_;
  // Takes the current number without raising it: the start request belongs to the open transport,
  // and its answer goes stale with it.
  const auto generation = generation_;
  pending_http_ = http_.Send(std::move(request), [this, alive, generation](Result<http::Response> answer) {
    if (alive.expired() || generation != generation_) return;
    pending_http_.reset();
    if (state_ != ConnectionState::Connecting) return;
    bool started = false;
    if (answer && answer->status == 200) {
      const auto body = nlohmann::json::parse(answer->body, nullptr, false);
      started = body.is_object() && body.value("Response", std::string()) == "started";
    }
    if (!started) return Close(true, "Error during start request. Stopping the connection.");
    last_message_at_ = timers_.Now();
    ChangeState(ConnectionState::Connected);
    if (notify_.connected) notify_.connected();
    // A handler may stop the connection or trigger a reconnect, so the state is checked before
    // each buffered call. Each call is taken off the queue first, because Close clears the queue.
    while (!buffered_.empty() && state_ == ConnectionState::Connected) {
      HubInvocation call = std::move(buffered_.front());
      buffered_.pop_front();
      Deliver(call);
    }
    if (state_ == ConnectionState::Connected) StartKeepAliveWatch();
  });
}

void HubConnection::OnLost(std::uint64_t generation, const std::string& error) {
  if (generation != generation_) return;
  log::Warn("hub: {} lost: {}", transport_name_, error);
  switch (state_) {
    case ConnectionState::Connecting:
      connect_timer_.Stop();
      // Before the init message another transport can still be tried; after it the start request
      // is already under way, so the loss ends the connection.
      if (!init_received_) return TryNextTransport();
      return Close(false, "The connection was lost while starting: " + error);
    case ConnectionState::Connected:
      return BeginReconnect(error);
    case ConnectionState::Reconnecting:
      RetireTransport();
      reconnect_timer_.Start(options_.reconnect_delay, [this] { AttemptReconnect(); });
      return;
    default:
      return;
  }
}

void HubConnection::BeginReconnect(const std::string& reason) {
  if (state_ != ConnectionState::Connected) return;
  keep_alive_timer_.Stop();
  // With a disconnect timeout of 30 s and a keep-alive timeout of 20 s, silence of more than 50 s
  // closes the connection instead of trying to resume it.
  const double window = negotiation_.disconnect_timeout + negotiation_.keep_alive_timeout.value_or(0);
  if (timers_.Now() - last_message_at_ > window) {
    // We were starved for longer than the server keeps our place (a suspended device).
    return Close(false, "The client has been inactive longer than the server keeps the connection.");
  }
  log::Info("hub: reconnecting ({})", reason);
  RetireTransport();
  ChangeState(ConnectionState::Reconnecting);
  // Results of calls sent over the old transport are not waited for; their callers get an error
  // now and decide themselves whether to repeat the call.
  FailPending("Connection started reconnecting before invocation result was received.");
  if (notify_.reconnecting) notify_.reconnecting();
  // The callbacks above may have closed the connection, and timers started after that would act on
  // a closed one.
  if (state_ != ConnectionState::Reconnecting) return;
  const double limit = negotiation_.disconnect_timeout;
  disconnect_timer_.Start(limit, [this, limit] {
    Close(false, "Couldn't reconnect within the configured timeout of " + std::to_string(int(limit * 1000)) +
                     " ms, disconnecting.");
  });
  reconnect_timer_.Start(options_.reconnect_delay, [this] { AttemptReconnect(); });
}

void HubConnection::AttemptReconnect() {
  if (state_ != ConnectionState::Reconnecting) return;
  reconnect_timer_.Stop();
  RetireTransport();
  // A reconnect keeps to the transport that was in use and does not go back through the list.
  if (!OpenTransport(transport_name_, true)) Close(false, "The transport " + transport_name_ + " is not available.");
}

void HubConnection::Reconnect() {
  switch (state_) {
    case ConnectionState::Initial:
      return Start();
    case ConnectionState::Reconnecting:
      // A running timer means we are waiting between attempts, so the wait is cut short. Otherwise
      // an attempt is in flight and is left alone. A closed connection is not revived here; that
      // takes Start.
      if (reconnect_timer_.Running()) AttemptReconnect();
      return;
    default:
      return;
  }
}

void HubConnection::Stop() {
  if (state_ == ConnectionState::Initial || state_ == ConnectionState::Closed) return;
  Close(true, std::nullopt);
}

void HubConnection::Close(bool send_abort, std::optional<std::string> error) {
  if (state_ == ConnectionState::Closed) return;
  // Makes answers and transport events that are already on their way stale, whatever the cancel
  // below still catches.
  ++generation_;
  if (pending_http_) {
    http_.Cancel(*pending_http_);
    pending_http_.reset();
  }
  // Sent while transport_ is still set, and not stored in pending_http_, so no later step cancels
  // it. Its answer is ignored, because the connection closes either way.
  if (send_abort && transport_ && !negotiation_.connection_token.empty()) {
    http::Request abort;
    abort.method = "POST";
    abort.url = Command("abort", true);
    abort.timeout_seconds = 5;
    http_.Send(std::move(abort), [](Result<http::Response>) {});
  }
  RetireTransport();
  connect_timer_.Stop();
  disconnect_timer_.Stop();
  reconnect_timer_.Stop();
  keep_alive_timer_.Stop();
  buffered_.clear();
  FailPending(error.value_or("Connection was disconnected before invocation result was received."));
  if (error) {
    log::Warn("hub: {}", *error);
    if (notify_.error) notify_.error(*error);
  }
  // Timers, transport and pending calls are dealt with by now, and Start accepts the Closed state,
  // so the closed callback may start the connection again.
  ChangeState(ConnectionState::Closed);
  if (notify_.closed) notify_.closed();
}

void HubConnection::RetireTransport() {
  if (!transport_) return;
  transport_->Stop();
  // We may be inside one of its callbacks: let it go once the stack has unwound.
  retired_.push_back(std::move(transport_));
  // The list can hold several transports when they are retired in quick succession; one firing
  // releases them together.
  retire_timer_.Start(0, [this] { retired_.clear(); });
}

void HubConnection::FailPending(const std::string& why) {
  // The map is moved out first, so a callback that touches pending_calls_ cannot invalidate this
  // loop.
  auto pending = std::move(pending_calls_);
  pending_calls_.clear();
  for (auto& [id, done] : pending) {
    if (done) done(Fail(why));
  }
}

void HubConnection::ClearBuffer() { buffered_.clear(); }

void HubConnection::Deliver(const HubInvocation& call) {
  const auto it = handlers_.find(HandlerKey(call.hub, call.method));
  if (it == handlers_.end()) {
    log::Debug("hub: no handler for {}.{}", call.hub, call.method);
    return;
  }
  try {
    // The copy keeps the running handler alive if it registers another under its own key.
    // Exceptions derived from std::exception stop here, so one failing handler does not keep later
    // calls from being delivered.
    Handler handler = it->second;  // the handler may replace itself
    handler(call.args);
  } catch (const std::exception& e) {
    log::Error("hub: handler {}.{} failed: {}", call.hub, call.method, e.what());
  }
}

void HubConnection::StartKeepAliveWatch() {
  keep_alive_timer_.Stop();
  slow_reported_ = false;
  // No watch runs unless the server gave a timeout and the transport supports keep-alive;
  // otherwise silence is no sign of a lost connection.
  if (!negotiation_.keep_alive_timeout || !transport_ || !transport_->SupportsKeepAlive()) return;
  const double timeout = *negotiation_.keep_alive_timeout;
  const double warning = timeout * 2.0 / 3.0;
  // For a timeout of 20 s the warning comes at about 13.3 s and checks run about every 2.2 s,
  // which puts about three of them between warning and timeout.
  const double interval = (timeout - warning) / 3.0;
  keep_alive_timer_.Start(interval, interval, [this] { CheckKeepAlive(); });
}

void HubConnection::CheckKeepAlive() {
  if (state_ != ConnectionState::Connected || !negotiation_.keep_alive_timeout) return;
  const double timeout = *negotiation_.keep_alive_timeout;
  const double silent = timers_.Now() - last_message_at_;
  if (silent >= timeout) return BeginReconnect("keep-alive timed out");
  // One notification per silent spell: the flag stays set until OnMessage sees a frame that counts
  // as a sign of life.
  if (silent >= timeout * 2.0 / 3.0 && !slow_reported_) {
    slow_reported_ = true;
    if (notify_.slow) notify_.slow();
  }
}

void HubConnection::Invoke(std::string_view hub, std::string_view method, nlohmann::json args, InvokeDone done) {
  if (state_ != ConnectionState::Connected || !transport_) {
    if (done) done(Fail("Data cannot be sent because the connection is not connected."));
    return;
  }
  const std::uint64_t id = next_call_id_++;
  // The key is text because a result frame's id is read as text.
  const std::string key = std::to_string(id);
  // Stored before sending, so that a failure reported from within Send already finds its entry.
  pending_calls_[key] = std::move(done);
  std::weak_ptr<bool> alive = alive_;
  transport_->Send(WriteInvocation(hub, method, args, id), [this, alive, key](Result<void> sent) {
    // A successful send answers nothing yet; the caller waits for the result frame. After a failed
    // one the entry may already be gone through FailPending, and then the caller has had its
    // answer.
    if (alive.expired() || sent) return;
    const auto it = pending_calls_.find(key);
    if (it == pending_calls_.end()) return;
    InvokeDone failed = std::move(it->second);
    pending_calls_.erase(it);
    if (failed) failed(Fail("send failed: " + sent.error().message));
  });
}

}  // namespace ludo::network::hub
