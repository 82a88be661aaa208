/*
 * Carries the hub's messages over plain HTTP requests. Start() posts a connect or reconnect
 * request, and after a 200 answer each poll leads to the next until a request fails or Stop() is
 * called. Sends go through a queue of their own beside the poll, and their answers can feed
 * on_message too. Both paths share stopped_: each answer handler checks it before looking at the
 * answer, so an answer that comes after Stop() is dropped.
 */
#include "network/hub/LongPollingTransport.h"

#include <algorithm>

#include "network/http/Url.h"

namespace ludo::network::hub {

LongPollingTransport::LongPollingTransport(http::HttpClient& http, Timers& timers)
    : http_(http), reconnected_timer_(timers) {}

LongPollingTransport::~LongPollingTransport() { Stop(); }

std::string LongPollingTransport::Url(std::string_view command) const {
  return http::JoinPath(request_.base_url, command) + "?transport=longPolling&" + request_.query;
}

std::string LongPollingTransport::CursorBody() const {
  // The cursor is asked for at each poll because it moves with the messages received. Without a
  // cursor handler messageId is sent empty, while an empty groups token is left out.
  auto [message_id, groups_token] = handlers_.cursor ? handlers_.cursor() : std::pair<std::string, std::string>{};
  http::Fields fields{{"messageId", message_id}};
  if (!groups_token.empty()) fields.emplace_back("groupsToken", groups_token);
  return http::EncodeFields(fields);
}

void LongPollingTransport::Opened(Result<void> result) {
  reconnected_timer_.Stop();
  // opened_ is emptied before the call, so whichever comes second, the timer or the answer, finds
  // nothing to report.
  if (auto opened = std::move(opened_)) {
    opened_ = nullptr;
    opened(std::move(result));
  }
}

void LongPollingTransport::Start(TransportRequest request, TransportHandlers handlers,
                                 std::function<void(Result<void>)> opened) {
  request_ = std::move(request);
  handlers_ = std::move(handlers);
  opened_ = std::move(opened);
  stopped_ = false;

  http::Request post;
  post.method = "POST";
  post.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
  post.timeout_seconds = kPollTimeout;
  if (request_.reconnect) {
    post.url = Url("reconnect");
    http::Fields fields{{"messageId", request_.message_id}};
    if (!request_.groups_token.empty()) fields.emplace_back("groupsToken", request_.groups_token);
    post.body = http::EncodeFields(fields);
    // The server holds a reconnect poll until it has news; a poll that is still held and not
    // refused means the server took us back.
    reconnected_timer_.Start(kReconnectedAfter, [this] { Opened(Ok()); });
  } else {
    post.url = Url("connect");
  }
  poll_ = http_.Send(std::move(post), [this](Result<http::Response> answer) {
    poll_.reset();
    if (stopped_) return;
    if (!answer || answer->status != 200) {
      const std::string why = answer ? "HTTP " + std::to_string(answer->status) : answer.error().message;
      // Before opening, a failure goes to opened alone; later, as when a reconnect poll breaks
      // after the one-second timer fired, it counts as a lost channel.
      if (opened_) return Opened(Fail(why));
      if (handlers_.on_lost) handlers_.on_lost(why);
      return;
    }
    const bool first = static_cast<bool>(opened_);
    if (first) Opened(Ok());
    // The opened callback may have called Stop().
    if (stopped_) return;
    if (handlers_.on_message) handlers_.on_message(answer->body);
    // Polling comes after on_message, so the handler can move the cursor before CursorBody() reads
    // it.
    if (!stopped_) Poll();
  });
}

void LongPollingTransport::Poll() {
  http::Request post;
  post.method = "POST";
  post.url = Url("poll");
  post.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded; charset=UTF-8");
  post.body = CursorBody();
  post.timeout_seconds = kPollTimeout;
  poll_ = http_.Send(std::move(post), [this](Result<http::Response> answer) {
    poll_.reset();
    if (stopped_) return;
    if (!answer || answer->status != 200) {
      if (handlers_.on_lost) handlers_.on_lost(answer ? "HTTP " + std::to_string(answer->status) : answer.error().message);
      return;
    }
    if (handlers_.on_message) handlers_.on_message(answer->body);
    if (!stopped_) Poll();
  });
}

void LongPollingTransport::Send(std::string payload, std::function<void(Result<void>)> done) {
  if (stopped_) {
    if (done) done(Fail("transport stopped"));
    return;
  }
  queued_.push_back({std::move(payload), std::move(done)});
  if (!sending_) SendNext();
}

// One send at a time: each is a request of its own, and two in flight may reach the server in
// either order, so a burst of messages would arrive shuffled.
void LongPollingTransport::SendNext() {
  if (stopped_ || sending_ || queued_.empty()) return;
  QueuedSend next = std::move(queued_.front());
  queued_.pop_front();
  http::Request post = http::FormPost(Url("send"), {{"data", next.payload}});
  sending_ = http_.Send(std::move(post), [this, done = std::move(next.done)](Result<http::Response> answer) {
    // Cleared before the callbacks, so a Send() made inside them starts the next request at once;
    // the SendNext() below then sees sending_ set and returns.
    sending_.reset();
    if (stopped_) return;
    // A failed send is reported to its own caller only; the poll and the sends behind it go on.
    if (!answer || answer->status != 200) {
      if (done) done(Fail(answer ? "HTTP " + std::to_string(answer->status) : answer.error().message));
    } else {
      if (done) done(Ok());
      // The hub's result travels in the answer of the send.
      if (!answer->body.empty() && handlers_.on_message) handlers_.on_message(answer->body);
    }
    SendNext();
  });
}

void LongPollingTransport::Stop() {
  stopped_ = true;
  reconnected_timer_.Stop();
  opened_ = nullptr;
  if (poll_) http_.Cancel(*poll_);
  poll_.reset();
  if (sending_) http_.Cancel(*sending_);
  sending_.reset();
  // Sends still waiting are dropped without their done being called, as no callback may run after
  // Stop().
  queued_.clear();
}

}  // namespace ludo::network::hub
