// Boost.Beast lives in this one translation unit to keep compile times down. Every session is a
// template over its stream, plain TCP or TLS over TCP, so both share one implementation.
//
// With socket threads, a session and its transports live on the thread (lane) their socket was
// accepted onto and touch nothing of the hub's: requests go to the handler through the hub's
// mailbox and the answer comes back through the lane's; the hub holds a RemoteTransport for each
// transport, whose calls reach the real one in order on its lane.
#include <utility>

#include "server/net/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <type_traits>

#include "base/Log.h"
#include "server/net/SocketThreads.h"
#include "server/signalr/Wire.h"
#include "server/util/AddressKey.h"
#include "server/util/LogLimiter.h"

namespace ludo::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

using Lane = SocketThreads::Lane;

// A log limiter that socket threads share.
class SharedLogLimiter {
 public:
  template <typename... Args>
  void Warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    std::lock_guard lock(mutex_);
    limiter_.Warn(fmt, std::forward<Args>(args)...);
  }

 private:
  std::mutex mutex_;
  LogLimiter limiter_;
};

// Sessions register here so Close() can end them all.
struct HttpServer::State {
  State(asio::io_context& context, HttpLimits l, Handler h, IsUpload u, SocketThreads* t)
      : io(context), limits(l), handler(std::move(h)), is_upload(std::move(u)), threads(t), accept_pause(context) {}

  asio::io_context& io;  // the hub thread's
  HttpLimits limits;
  Handler handler;
  IsUpload is_upload;
  SocketThreads* threads;  // null: the sockets run on `io` too
  UploadGate upload_gate;
  std::optional<ssl::context> tls;
  std::unique_ptr<tcp::acceptor> acceptor;
  asio::steady_timer accept_pause;
  struct Closer {
    Lane* lane;  // where it must run (null: `io`)
    std::function<void()> close;
  };
  std::mutex mutex;  // guards `live` and `unstarted`, which every lane touches
  // Open sessions and transports by address, each with a closer that holds only a weak reference
  // (pending operations keep them alive).
  std::map<const void*, Closer> live;
  // Sockets per address that have not sent a complete request header yet.
  std::map<std::string, std::size_t> unstarted;
  std::atomic<bool> closed{false};

  void Register(const void* key, Lane* lane, std::function<void()> close) {
    std::lock_guard lock(mutex);
    live[key] = Closer{lane, std::move(close)};
  }
  void Unregister(const void* key) {
    std::lock_guard lock(mutex);
    live.erase(key);
  }

  SharedLogLimiter descriptors_log;
  SharedLogLimiter refused_log;
  SharedLogLimiter slow_reader_log;
  SharedLogLimiter oversized_log;
};

namespace {

using StatePtr = std::shared_ptr<HttpServer::State>;

template <class Stream>
beast::tcp_stream& Lowest(Stream& stream) {
  return beast::get_lowest_layer(stream);
}

// Holds one of an address's unstarted places until the first request header is in.
class UnstartedPlace {
 public:
  UnstartedPlace() = default;
  UnstartedPlace(std::weak_ptr<HttpServer::State> state, std::string key) : state_(std::move(state)), key_(std::move(key)) {
    if (auto s = state_.lock()) {
      std::lock_guard lock(s->mutex);
      ++s->unstarted[key_];
    }
  }
  UnstartedPlace(UnstartedPlace&& other) noexcept { *this = std::move(other); }
  UnstartedPlace& operator=(UnstartedPlace&& other) noexcept {
    Release();
    state_ = std::move(other.state_);
    key_ = std::move(other.key_);
    other.state_.reset();
    return *this;
  }
  ~UnstartedPlace() { Release(); }
  void Release() {
    auto s = state_.lock();
    state_.reset();
    if (!s) return;
    std::lock_guard lock(s->mutex);
    auto it = s->unstarted.find(key_);
    if (it != s->unstarted.end() && --it->second == 0) s->unstarted.erase(it);
  }

 private:
  std::weak_ptr<HttpServer::State> state_;
  std::string key_;
};

template <class Body>
HttpRequest ToRequest(const http::request<Body>& in, const std::string& remote_ip) {
  HttpRequest out;
  // A HEAD request is answered as its GET, without the body.
  out.method = in.method() == http::verb::head ? std::string("GET") : std::string(in.method_string());
  std::string_view target = in.target();
  auto q = target.find('?');
  std::string raw_path(target.substr(0, q));
  std::string decoded;
  if (!wire::PercentDecode(raw_path, false, decoded)) decoded = raw_path;
  out.path = wire::CollapseSlashes(decoded);
  if (q != std::string_view::npos) out.query = wire::ParseForm(target.substr(q + 1), true);
  if constexpr (std::is_same_v<Body, http::string_body>) out.body = in.body();
  out.content_type = std::string(in[http::field::content_type]);
  out.host = std::string(in[http::field::host]);
  out.remote_ip = remote_ip;
  out.websocket = websocket::is_upgrade(in);
  return out;
}

// The refusal of a body that is over its limit, in the shape the web endpoints answer in so a
// client can show its message.
HttpResponse TooLarge(std::size_t limit) {
  const std::size_t mib = limit / (1024 * 1024);
  const std::string most = mib > 0 ? std::to_string(mib) + " MB" : std::to_string(limit / 1024) + " KB";
  return HttpResponse::Json(
      R"({"Method":null,"Status":false,"ActionCode":0,"Message":"The request is too large: at most )" + most +
          R"( can be sent.","Data":null})",
      413);
}

// What a streaming transport has waiting to be written, bounded in bytes. The front entry is the
// one being written; it stays until its write completes.
class SendQueue {
 public:
  explicit SendQueue(std::size_t max_bytes) : max_bytes_(max_bytes) {}
  // False when the entry would take the queue past its bound (the peer is not reading).
  bool Push(std::string bytes) {
    if (bytes_ + bytes.size() > max_bytes_ && !entries_.empty()) return false;
    bytes_ += bytes.size();
    entries_.push_back(std::move(bytes));
    return true;
  }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  const std::string& front() const { return entries_.front(); }
  void pop_front() {
    bytes_ -= entries_.front().size();
    entries_.pop_front();
  }
  // Frees everything but an entry whose write is still in flight.
  void Release(bool keep_front) {
    std::deque<std::string> kept;
    if (keep_front && !entries_.empty()) kept.push_back(std::move(entries_.front()));
    entries_.swap(kept);
    bytes_ = entries_.empty() ? 0 : entries_.front().size();
  }

 private:
  std::size_t max_bytes_;
  std::size_t bytes_ = 0;
  std::deque<std::string> entries_;
};

// Writes queued byte strings one at a time (event streams).
template <class Stream>
class SseTransport : public Transport, public std::enable_shared_from_this<SseTransport<Stream>> {
 public:
  SseTransport(Stream stream, StatePtr state)
      : stream_(std::move(stream)), state_(std::move(state)), queue_(state_->limits.max_queued_bytes) {}
  TransportKind kind() const override { return TransportKind::ServerSentEvents; }
  void Begin(std::function<void()> done) {
    done_ = std::move(done);
    Queue(
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
        "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\ndata: initialized\n\n");
    WatchForClose();
  }
  void Send(std::string json) override { Queue("data: " + json + "\n\n"); }
  void SendKeepAlive() override { Queue("data: {}\n\n"); }
  void Close() override {
    if (!open_) return;
    if (queue_.empty()) Finish();
    else close_after_flush_ = true;
  }
  bool IsOpen() const override { return open_; }
  bool Busy() const override { return writing_ || !queue_.empty(); }

 private:
  void Queue(std::string bytes) {
    if (!open_) return;
    if (!queue_.Push(std::move(bytes))) {
      state_->slow_reader_log.Warn("http: dropped an event stream that does not read what it is sent");
      return Finish();
    }
    if (queue_.size() == 1) WriteNext();
  }
  void WriteNext() {
    writing_ = true;
    Lowest(stream_).expires_after(state_->limits.write_timeout);
    asio::async_write(stream_, asio::buffer(queue_.front()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      if (!self->open_) return self->queue_.Release(false);
      if (ec) return self->Finish();
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->WriteNext();
      else if (self->close_after_flush_) self->Finish();
      else {
        Lowest(self->stream_).expires_never();
        if (self->on_drained) self->on_drained();
      }
    });
  }
  // The client sends nothing on an event stream; a completed read means it went away.
  void WatchForClose() {
    Lowest(stream_).socket().async_wait(tcp::socket::wait_read, [self = this->shared_from_this()](beast::error_code) {
      if (self->open_) self->Finish();
    });
  }
  void Finish() {
    if (!open_) return;
    open_ = false;
    queue_.Release(writing_);
    beast::error_code ec;
    Lowest(stream_).socket().shutdown(tcp::socket::shutdown_both, ec);
    Lowest(stream_).close();
    if (auto closed = std::move(on_closed)) closed();
    on_text = nullptr;
    on_drained = nullptr;
    if (auto done = std::move(done_)) done();
  }

  Stream stream_;
  StatePtr state_;
  SendQueue queue_;
  bool open_ = true;
  bool writing_ = false;
  bool close_after_flush_ = false;
  std::function<void()> done_;
};

template <class Stream>
class WebSocketTransport : public Transport, public std::enable_shared_from_this<WebSocketTransport<Stream>> {
 public:
  WebSocketTransport(Stream stream, StatePtr state)
      : ws_(std::move(stream)),
        state_(std::move(state)),
        queue_(state_->limits.max_queued_bytes),
        write_deadline_(ws_.get_executor()) {
    // The socket's own deadline belonged to the request that asked for the upgrade; from here the
    // WebSocket's idle time-out and the write deadline below watch the connection.
    Lowest(ws_).expires_never();
    ws_.read_message_max(state_->limits.max_websocket_message);
    auto timeout = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeout.idle_timeout = state_->limits.websocket_idle_timeout;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.text(true);
  }
  TransportKind kind() const override { return TransportKind::WebSockets; }

  void Accept(http::request<http::string_body> request, std::function<void(std::shared_ptr<Transport>)> attach,
              std::function<void()> done) {
    done_ = std::move(done);
    ws_.async_accept(request, [self = this->shared_from_this(), attach = std::move(attach)](beast::error_code ec) {
      if (ec) return self->Finish();
      attach(self);
      self->Read();
    });
  }
  void Send(std::string json) override {
    if (!open_) return;
    if (!queue_.Push(std::move(json))) {
      state_->slow_reader_log.Warn("websocket: dropped a connection that does not read what it is sent");
      return Finish();
    }
    if (queue_.size() == 1) WriteNext();
  }
  void SendKeepAlive() override { Send("{}"); }
  // The socket holds back partial segments until the queue is written, so frames given together
  // leave in one transmission instead of one each.
  void Cork() override {
    if (!open_ || corked_) return;
    corked_ = SetCork(true);
  }
  void Close() override {
    if (!open_ || closing_) return;
    closing_ = true;
    if (queue_.empty()) CloseNow();
  }
  bool IsOpen() const override { return open_ && !closing_; }
  bool Busy() const override { return writing_ || !queue_.empty(); }

 private:
  void Read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        if (ec == websocket::error::message_too_big)
          self->state_->oversized_log.Warn("websocket: closed a connection that sent an oversized frame");
        return self->Finish();
      }
      if (self->ws_.got_text() && self->on_text && !self->closing_) self->on_text(beast::buffers_to_string(self->buffer_.data()));
      self->buffer_.consume(self->buffer_.size());
      if (self->open_) self->Read();
    });
  }
  void WriteNext() {
    writing_ = true;
    ArmWriteDeadline();
    ws_.async_write(asio::buffer(queue_.front()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      if (!self->open_) return self->queue_.Release(false);
      if (ec) return self->Finish();
      self->queue_.pop_front();
      if (!self->queue_.empty()) return self->WriteNext();
      if (self->corked_) self->corked_ = !self->SetCork(false);
      if (self->closing_) self->CloseNow();
      else if (self->on_drained) self->on_drained();
    });
  }
  bool SetCork(bool on) {
    const int value = on ? 1 : 0;
    return setsockopt(Lowest(ws_).socket().native_handle(), IPPROTO_TCP, TCP_CORK, &value, sizeof value) == 0;
  }
  // A peer that stops reading leaves a write pending for ever; the deadline ends it. The timer is
  // set once and looks at the write in flight when it fires, rather than being set and cancelled
  // for every frame.
  void ArmWriteDeadline() {
    write_started_ = std::chrono::steady_clock::now();
    if (deadline_armed_) return;
    WatchWrite(write_started_ + state_->limits.write_timeout);
  }
  void WatchWrite(std::chrono::steady_clock::time_point due) {
    deadline_armed_ = true;
    write_deadline_.expires_at(due);
    write_deadline_.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
      auto self = weak.lock();
      if (!self) return;
      self->deadline_armed_ = false;
      if (ec || !self->open_ || !self->writing_) return;  // idle: set again by the next write
      const auto deadline = self->write_started_ + self->state_->limits.write_timeout;
      if (std::chrono::steady_clock::now() < deadline) return self->WatchWrite(deadline);
      self->state_->slow_reader_log.Warn("websocket: dropped a connection that does not read what it is sent");
      self->Finish();
    });
  }
  void CloseNow() {
    writing_ = true;  // the close frame is a write the deadline watches
    ArmWriteDeadline();
    ws_.async_close(websocket::close_code::normal, [self = this->shared_from_this()](beast::error_code) {
      self->write_deadline_.cancel();
      self->Finish();
    });
  }
  void Finish() {
    if (!open_) return;
    open_ = false;
    queue_.Release(writing_);
    write_deadline_.cancel();
    beast::error_code ec;
    Lowest(ws_).socket().close(ec);
    if (auto closed = std::move(on_closed)) closed();
    on_text = nullptr;
    on_drained = nullptr;
    if (auto done = std::move(done_)) done();
  }

  websocket::stream<Stream> ws_;
  StatePtr state_;
  beast::flat_buffer buffer_;
  SendQueue queue_;
  asio::steady_timer write_deadline_;
  bool open_ = true;
  bool writing_ = false;
  bool closing_ = false;
  bool corked_ = false;
  bool deadline_armed_ = false;
  std::chrono::steady_clock::time_point write_started_;
  std::function<void()> done_;
};

// What a held long poll needs of its session, whatever the session's stream.
class PollHolder {
 public:
  virtual ~PollHolder() = default;
  virtual void CompletePoll(std::string body) = 0;
  virtual void Shutdown() = 0;
};

// A long poll held open by a session until the endpoint has something to send.
class LongPollTransport : public Transport {
 public:
  explicit LongPollTransport(std::weak_ptr<PollHolder> session) : session_(std::move(session)) {}
  TransportKind kind() const override { return TransportKind::LongPolling; }
  void Send(std::string json) override {
    if (!open_) return;
    open_ = false;
    on_closed = nullptr;
    if (auto session = session_.lock()) session->CompletePoll(std::move(json));
  }
  void SendKeepAlive() override {}
  void Close() override {
    if (!open_) return;
    open_ = false;
    on_closed = nullptr;
    if (auto session = session_.lock()) session->Shutdown();
  }
  bool IsOpen() const override { return open_; }
  void SessionEnded() {
    if (!open_) return;
    open_ = false;
    if (auto closed = std::move(on_closed)) closed();
  }

 private:
  std::weak_ptr<PollHolder> session_;
  bool open_ = true;
};

// The hub thread's side of a transport that lives on a lane. What the endpoint asks of it goes to
// the lane in order; what the real transport reports (text, closed) comes back through the hub's
// mailbox. It is busy from a send until the lane has written everything up to that send, so the
// endpoint holds back frames as it does for a transport of its own thread; the lane says that it
// has drained only when the hub is waiting for it, which spares a wake-up of the hub per write.
class RemoteTransport : public Transport {
 public:
  // What both sides reach.
  struct Link {
    std::weak_ptr<Transport> real;  // the lane's; pending operations keep it alive, not the hub
    std::uint64_t applied = 0;      // the lane's: sends handed to the real transport
    std::atomic<std::uint64_t> written{0};  // sends written out, as far as the lane knows
    std::atomic<bool> waiting{false};       // the hub holds frames back until the next drain
    // On the lane, when the real transport has written everything it was given.
    bool Drained() {
      written.store(applied);
      return waiting.exchange(false);
    }
  };

  RemoteTransport(TransportKind kind, std::shared_ptr<Link> link, Mailbox& lane)
      : kind_(kind), link_(std::move(link)), lane_(lane) {}

  TransportKind kind() const override { return kind_; }
  void Send(std::string json) override {
    if (!open_) return;
    ++posted_;
    if (kind_ == TransportKind::LongPolling) {  // a held poll answers once
      open_ = false;
      on_closed = nullptr;
    }
    lane_.Post([link = link_, json = std::move(json)]() mutable {
      ++link->applied;
      if (auto real = link->real.lock()) real->Send(std::move(json));
    });
  }
  void SendKeepAlive() override {
    if (!open_) return;
    lane_.Post([link = link_] {
      if (auto real = link->real.lock()) real->SendKeepAlive();
    });
  }
  void Close() override {
    if (!open_) return;
    open_ = false;
    lane_.Post([link = link_] {
      if (auto real = link->real.lock()) real->Close();
    });
  }
  bool IsOpen() const override { return open_; }
  bool Busy() const override {
    if (!open_ || link_->written.load() == posted_) return false;
    // Announced before looking again, so a drain that comes in between is either seen here or
    // reported to the hub.
    link_->waiting.store(true);
    return link_->written.load() != posted_;
  }
  void Cork() override {
    if (!open_) return;
    lane_.Post([link = link_] {
      if (auto real = link->real.lock()) real->Cork();
    });
  }

  // Reports from the lane, run on the hub thread.
  void Text(std::string text) {
    if (open_ && on_text) on_text(std::move(text));
  }
  void Drained() {
    if (open_ && !Busy() && on_drained) on_drained();
  }
  void Closed() {
    open_ = false;
    on_text = nullptr;
    on_drained = nullptr;
    if (auto closed = std::move(on_closed)) closed();
  }

 private:
  TransportKind kind_;
  std::shared_ptr<Link> link_;
  Mailbox& lane_;
  bool open_ = true;
  std::uint64_t posted_ = 0;  // sends the endpoint made
};

// Gives the handler's `attach` a transport the socket layer made. Without socket threads it is the
// transport itself; from a lane it is the hub's side of it, attached on the hub thread.
void HandOver(const StatePtr& state, Lane* lane, const std::shared_ptr<Transport>& real,
              std::function<void(std::shared_ptr<Transport>)> attach) {
  if (!state->threads || !lane) return attach(real);
  auto link = std::make_shared<RemoteTransport::Link>();
  link->real = real;
  auto remote = std::make_shared<RemoteTransport>(real->kind(), link, lane->inbox);
  std::weak_ptr<RemoteTransport> weak = remote;
  Mailbox& hub = state->threads->hub();
  real->on_text = [weak, &hub](std::string text) {
    hub.Post([weak, text = std::move(text)]() mutable {
      if (auto r = weak.lock()) r->Text(std::move(text));
    });
  };
  real->on_drained = [weak, &hub, link] {
    if (!link->Drained()) return;
    hub.Post([weak] {
      if (auto r = weak.lock()) r->Drained();
    });
  };
  real->on_closed = [weak, &hub] {
    hub.Post([weak] {
      if (auto r = weak.lock()) r->Closed();
    });
  };
  hub.Post([attach = std::move(attach), remote] { attach(remote); });
}

template <class Stream>
class HttpSession : public PollHolder, public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  HttpSession(Stream stream, StatePtr state, Lane* lane, std::string remote_ip, UnstartedPlace place)
      : stream_(std::move(stream)),
        state_(std::move(state)),
        lane_(lane),
        remote_ip_(std::move(remote_ip)),
        place_(std::move(place)) {}

  void Run() {
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      Lowest(stream_).expires_after(state_->limits.header_timeout);
      stream_.async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
        if (ec) {
          self->Shutdown();
          return self->End();
        }
        self->ReadHeader();
      });
    } else {
      ReadHeader();
    }
  }
  void Shutdown() override {
    if (held_) {
      auto held = std::move(held_);
      held->SessionEnded();
    }
    beast::error_code ec;
    Lowest(stream_).socket().shutdown(tcp::socket::shutdown_both, ec);
    Lowest(stream_).close();
  }

  void CompletePoll(std::string body) override {
    held_.reset();
    HttpResponse response = HttpResponse::Json(std::move(body));
    response.content_type = held_content_type_;
    Write(response, keep_alive_);
  }

 private:
  void ReadHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(state_->limits.max_header));
    // The parser checks a declared length against its body limit while it reads the header,
    // before the path (and so the limit that applies) is known, and fails without a word; so
    // the header is read without a limit, and the check below answers a length that is too large.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    Lowest(stream_).expires_after(state_->limits.header_timeout);
    http::async_read_header(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        self->Shutdown();
        return self->End();
      }
      self->place_.Release();
      self->head_ = self->parser_->get().method() == http::verb::head;
      std::string_view target = self->parser_->get().target();
      std::string path(target.substr(0, target.find('?')));
      bool upload = self->state_->is_upload(wire::CollapseSlashes(path));
      const std::size_t limit = upload ? self->state_->limits.max_upload_body : self->state_->limits.max_body;
      if (auto length = self->parser_->content_length(); length && *length > limit) return self->Refuse(limit);
      if (upload && self->state_->upload_gate) return self->AdmitUpload();
      self->parser_->body_limit(limit);
      self->limit_ = limit;
      if (beast::iequals(self->parser_->get()[http::field::expect], "100-continue")) return self->Continue();
      self->ReadBody();
    });
  }

  // A client that asked before sending its body is told to go on.
  void Continue() {
    auto out = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    Lowest(stream_).expires_after(state_->limits.write_timeout);
    http::async_write(stream_, *out, [self = this->shared_from_this(), out](beast::error_code ec, std::size_t) {
      if (ec) {
        self->Shutdown();
        return self->End();
      }
      self->ReadBody();
    });
  }

  void AdmitUpload() {
    HttpRequest head = ToRequest(parser_->get(), remote_ip_);
    // The gate may decide later (after the database has had its say), which must not count
    // against the header deadline; whatever the socket does next sets its own deadline.
    Lowest(stream_).expires_never();
    if (!OnLane()) {
      return state_->upload_gate(head, [self = this->shared_from_this()](UploadAdmission admission) {
        self->ReadUpload(std::make_shared<UploadAdmission>(std::move(admission)));
      });
    }
    state_->threads->hub().Post([state = state_, head = std::move(head), self = this->shared_from_this()]() mutable {
      state->upload_gate(head, [self = std::move(self)](UploadAdmission admission) mutable {
        auto held = std::make_shared<UploadAdmission>(std::move(admission));
        Mailbox& lane = self->lane_->inbox;
        lane.Post([self = std::move(self), held = std::move(held)]() mutable { self->ReadUpload(std::move(held)); });
      });
    });
  }

  // Streams an admitted upload's body into its file; the admission lives until the body is in.
  void ReadUpload(std::shared_ptr<UploadAdmission> held) {
    UploadAdmission& admission = *held;
    if (admission.refusal) return Write(*admission.refusal, false);
    upload_parser_.emplace(std::move(*parser_));
    upload_parser_->body_limit(admission.max_body);
    limit_ = admission.max_body;
    beast::error_code ec;
    upload_parser_->get().body().open(admission.body_file.c_str(), beast::file_mode::write_existing, ec);
    if (ec) {
      upload_parser_.reset();
      return Write(HttpResponse::Text("The upload cannot be stored now.", 503), false);
    }
    if (!beast::iequals(upload_parser_->get()[http::field::expect], "100-continue")) return ReadUploadBody(held);
    // A client that waits for leave to send its body gets it only now that the upload is admitted.
    auto go_on = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    Lowest(stream_).expires_after(state_->limits.write_timeout);
    http::async_write(stream_, *go_on, [self = this->shared_from_this(), go_on, held](beast::error_code error, std::size_t) {
      if (error) {
        self->upload_parser_.reset();
        self->Shutdown();
        return self->End();
      }
      self->ReadUploadBody(held);
    });
  }

  void ReadUploadBody(const std::shared_ptr<UploadAdmission>& held) {
    Lowest(stream_).expires_after(state_->limits.body_timeout);
    http::async_read(stream_, buffer_, *upload_parser_, [self = this->shared_from_this(), held](beast::error_code error, std::size_t) {
      auto request = self->upload_parser_->release();
      self->upload_parser_.reset();
      request.body().close();
      if (error == http::error::body_limit) return self->Refuse(self->limit_);
      if (error) {
        self->Shutdown();
        return self->End();
      }
      self->keep_alive_ = request.keep_alive();
      HttpRequest plain = ToRequest(request, self->remote_ip_);
      self->Answer([held](const HttpRequest& body) { return held->on_body(body); }, std::move(plain), nullptr);
    });
  }

  void ReadBody() {
    Lowest(stream_).expires_after(state_->limits.body_timeout);
    http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec == http::error::body_limit) return self->Refuse(self->limit_);
      if (ec) {
        self->Shutdown();
        return self->End();
      }
      self->Dispatch();
    });
  }

  void Refuse(std::size_t limit) {
    state_->oversized_log.Warn("http: refused a request body over {} bytes from {}", limit, remote_ip_);
    Write(TooLarge(limit), false);
  }

  void Dispatch() {
    auto request = std::make_shared<http::request<http::string_body>>(parser_->release());
    keep_alive_ = request->keep_alive();
    HttpRequest plain = ToRequest(*request, remote_ip_);
    Answer([state = state_](const HttpRequest& in) { return state->handler(in); }, std::move(plain), std::move(request));
  }

  bool OnLane() const { return state_->threads && lane_; }

  // Runs `work` where the handler runs (the hub thread) and responds with its reply here.
  template <class Work>
  void Answer(Work work, HttpRequest plain, std::shared_ptr<http::request<http::string_body>> upgrade) {
    if (!OnLane()) return Respond(work(plain), plain, upgrade.get());
    state_->threads->hub().Post([self = this->shared_from_this(), work = std::move(work), plain = std::move(plain),
                                 upgrade = std::move(upgrade)]() mutable {
      EndpointReply reply = work(plain);
      Mailbox& lane = self->lane_->inbox;
      lane.Post([self = std::move(self), reply = std::move(reply), plain = std::move(plain), upgrade = std::move(upgrade)]() mutable {
        self->Respond(std::move(reply), plain, upgrade.get());
      });
    });
  }

  // `upgrade` is the request a WebSocket is accepted from (null for uploads). A held answer
  // (a long poll, or an answer that waits for the database) completes with its header alone for
  // HEAD; a WebSocket or event stream is never opened by HEAD.
  void Respond(EndpointReply reply, const HttpRequest& plain, http::request<http::string_body>* upgrade) {
    if (reply.stream && *reply.stream != TransportKind::LongPolling && head_)
      return Write(HttpResponse::Text("Protocol error: HEAD opens no transport.", 400), keep_alive_);
    if (!reply.stream || (*reply.stream == TransportKind::WebSockets && !upgrade)) {
      if (plain.websocket) reply.response.headers.emplace_back("Connection", "close");
      return Write(reply.response, keep_alive_ && !plain.websocket);
    }
    switch (*reply.stream) {
      case TransportKind::WebSockets: {
        auto ws = std::make_shared<WebSocketTransport<Stream>>(std::move(stream_), state_);
        std::weak_ptr<HttpServer::State> weak_state = state_;
        std::weak_ptr<WebSocketTransport<Stream>> weak_ws = ws;
        state_->Register(ws.get(), lane_, [weak_ws] {
          if (auto t = weak_ws.lock()) t->Close();
        });
        auto attach = [state = state_, lane = lane_, attach = std::move(reply.attach)](std::shared_ptr<Transport> t) mutable {
          HandOver(state, lane, t, std::move(attach));
        };
        ws->Accept(std::move(*upgrade), std::move(attach), [weak_state, raw = ws.get()] {
          if (auto s = weak_state.lock()) s->Unregister(raw);
        });
        End();
        return;
      }
      case TransportKind::ServerSentEvents: {
        auto sse = std::make_shared<SseTransport<Stream>>(std::move(stream_), state_);
        std::weak_ptr<SseTransport<Stream>> weak_sse = sse;
        std::weak_ptr<HttpServer::State> weak_state = state_;
        state_->Register(sse.get(), lane_, [weak_sse] {
          if (auto t = weak_sse.lock()) t->Close();
        });
        sse->Begin([weak_state, raw = sse.get()] {
          if (auto s = weak_state.lock()) s->Unregister(raw);
        });
        HandOver(state_, lane_, sse, std::move(reply.attach));
        End();
        return;
      }
      case TransportKind::LongPolling: {
        held_ = std::make_shared<LongPollTransport>(std::weak_ptr<PollHolder>(this->shared_from_this()));
        held_content_type_ = reply.response.content_type;  // JSON unless the endpoint answers a page
        Lowest(stream_).expires_never();
        HandOver(state_, lane_, held_, std::move(reply.attach));
        WatchWhileHeld();
        return;
      }
    }
  }

  // While a poll is held nothing is read; a peer that hangs up must still be noticed.
  void WatchWhileHeld() {
    Lowest(stream_).socket().async_wait(tcp::socket::wait_read, [self = this->shared_from_this()](beast::error_code ec) {
      if (!self->held_) return;
      if (ec || Lowest(self->stream_).socket().available() == 0) {
        auto held = std::move(self->held_);
        held->SessionEnded();
        self->Shutdown();
        self->End();
      }
    });
  }

  void Write(const HttpResponse& response, bool keep_alive) {
    // The answer to HEAD is the GET's header, its Content-Length included, and no body.
    if (head_) {
      auto out = std::make_shared<http::response<http::empty_body>>(static_cast<http::status>(response.status), 11);
      Fill(*out, response, keep_alive);
      out->content_length(response.body.size());
      return Send(out, keep_alive);
    }
    auto out = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
    Fill(*out, response, keep_alive);
    out->body() = response.body;
    out->prepare_payload();
    Send(out, keep_alive);
  }

  template <class Message>
  static void Fill(Message& out, const HttpResponse& response, bool keep_alive) {
    out.set(http::field::server, "ludo-server");
    out.set(http::field::content_type, response.content_type);
    out.set("X-Content-Type-Options", "nosniff");
    out.set(http::field::cache_control, "no-cache");
    for (const auto& [name, value] : response.headers) out.set(name, value);
    out.keep_alive(keep_alive);
  }

  template <class Message>
  void Send(std::shared_ptr<Message> out, bool keep_alive) {
    Lowest(stream_).expires_after(state_->limits.write_timeout);
    http::async_write(stream_, *out, [self = this->shared_from_this(), out, keep_alive](beast::error_code ec, std::size_t) {
      if (ec) {
        self->Shutdown();
        return self->End();
      }
      if (!keep_alive) return self->LingerAndClose();
      self->ReadHeader();
    });
  }

  // Closing a socket with unread input makes the kernel send a reset, which can destroy the
  // answer before the client reads it (a refused upload is still being sent). So the sending side
  // is shut first and the rest of the input read away for a moment.
  void LingerAndClose() {
    beast::error_code ec;
    Lowest(stream_).socket().shutdown(tcp::socket::shutdown_send, ec);
    Lowest(stream_).expires_after(std::min<std::chrono::milliseconds>(state_->limits.header_timeout, std::chrono::seconds(2)));
    Drain();
  }
  void Drain() {
    auto scratch = std::make_shared<std::array<char, 16 * 1024>>();
    Lowest(stream_).async_read_some(asio::buffer(*scratch), [self = this->shared_from_this(), scratch](beast::error_code ec, std::size_t) {
      if (ec) {
        self->Shutdown();
        return self->End();
      }
      self->Drain();
    });
  }

  void End() {
    if (held_) {
      auto held = std::move(held_);
      held->SessionEnded();
    }
    state_->Unregister(this);
  }

  Stream stream_;
  StatePtr state_;
  Lane* lane_;  // null: the session runs on the hub thread
  std::string remote_ip_;
  UnstartedPlace place_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::request_parser<http::file_body>> upload_parser_;
  std::shared_ptr<LongPollTransport> held_;
  std::size_t limit_ = 0;
  std::string held_content_type_ = "application/json; charset=UTF-8";
  bool keep_alive_ = true;
  bool head_ = false;
};

template <class Stream>
void StartSession(const StatePtr& state, Lane* lane, Stream stream, std::string remote_ip, UnstartedPlace place) {
  auto session = std::make_shared<HttpSession<Stream>>(std::move(stream), state, lane, std::move(remote_ip), std::move(place));
  std::weak_ptr<HttpSession<Stream>> weak = session;
  state->Register(session.get(), lane, [weak] {
    if (auto s = weak.lock()) s->Shutdown();
  });
  session->Run();
}

// Runs on the acceptor's thread, so sockets are counted in the order they came; the session then
// starts on the socket's lane.
void Admit(const StatePtr& state, Lane* lane, tcp::socket socket) {
  beast::error_code ec;
  socket.set_option(tcp::no_delay(true), ec);
  auto endpoint = socket.remote_endpoint(ec);
  if (ec) return;  // already gone
  std::string remote_ip = endpoint.address().to_string();
  std::string key = AddressKey(remote_ip);
  bool full = false;
  {
    std::lock_guard lock(state->mutex);
    auto count = state->unstarted.find(key);
    full = count != state->unstarted.end() && count->second >= state->limits.max_unstarted_per_address;
  }
  if (full) {
    state->refused_log.Warn("http: refused a connection from {}: too many of its connections have sent no request yet", key);
    socket.close(ec);
    return;
  }
  UnstartedPlace place(state, key);
  auto start = [state, lane, socket = std::move(socket), remote_ip = std::move(remote_ip), place = std::move(place)]() mutable {
    if (state->closed) return;
    if (state->tls) StartSession(state, lane, TlsStream(std::move(socket), *state->tls), std::move(remote_ip), std::move(place));
    else StartSession(state, lane, PlainStream(std::move(socket)), std::move(remote_ip), std::move(place));
  };
  if (lane) asio::post(lane->io, std::move(start));
  else start();
}

// Errors that say the process or the system is out of a resource: accepting again at once would
// fail the same way, so the acceptor pauses.
bool OutOfResources(const beast::error_code& ec) {
  return ec == asio::error::no_descriptors || ec == boost::system::errc::too_many_files_open_in_system ||
         ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

void Accept(const StatePtr& state) {
  // With socket threads, each socket is made on the next lane's context and started there.
  Lane* lane = state->threads ? &state->threads->Next() : nullptr;
  asio::io_context& owner = lane ? lane->io : state->io;
  state->acceptor->async_accept(owner, [state, lane](beast::error_code ec, tcp::socket socket) {
    if (state->closed) return;
    if (ec && OutOfResources(ec)) {
      state->descriptors_log.Warn("http: cannot accept connections ({}); pausing for {} ms", ec.message(),
                                  state->limits.accept_backoff.count());
      state->accept_pause.expires_after(state->limits.accept_backoff);
      state->accept_pause.async_wait([state](beast::error_code wait_error) {
        if (!wait_error && !state->closed) Accept(state);
      });
      return;
    }
    if (!ec) Admit(state, lane, std::move(socket));
    Accept(state);
  });
}

}  // namespace

HttpServer::HttpServer(asio::io_context& io, HttpLimits limits, Handler handler, IsUpload is_upload, SocketThreads* sockets)
    : state_(std::make_shared<State>(io, limits, std::move(handler), std::move(is_upload), sockets)) {}

HttpServer::~HttpServer() { Close(); }

Result<void> HttpServer::UseTls(const std::string& certificate_file, const std::string& key_file) {
  ssl::context context(ssl::context::tls_server);
  beast::error_code ec;
  context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                          ssl::context::single_dh_use,
                      ec);
  if (!ec) SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
  if (!ec) context.use_certificate_chain_file(certificate_file, ec);
  if (ec) return Fail("cannot use the TLS certificate " + certificate_file + ": " + ec.message());
  context.use_private_key_file(key_file, ssl::context::pem, ec);
  if (ec) return Fail("cannot use the TLS key " + key_file + ": " + ec.message());
  if (SSL_CTX_check_private_key(context.native_handle()) != 1)
    return Fail("the TLS key " + key_file + " does not belong to the certificate " + certificate_file);
  state_->tls.emplace(std::move(context));
  return Ok();
}

Result<std::uint16_t> HttpServer::Listen(const std::string& address, std::uint16_t port) {
  beast::error_code ec;
  auto ip = asio::ip::make_address(address, ec);
  if (ec) return Fail("not an IP address: " + address);
  tcp::endpoint endpoint(ip, port);
  auto acceptor = std::make_unique<tcp::acceptor>(state_->io);
  acceptor->open(endpoint.protocol(), ec);
  if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor->bind(endpoint, ec);
  if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return Fail("cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message());
  std::uint16_t bound = acceptor->local_endpoint().port();
  state_->acceptor = std::move(acceptor);
  Accept(state_);
  return bound;
}

void HttpServer::SetUploadGate(UploadGate gate) { state_->upload_gate = std::move(gate); }

void HttpServer::Close() {
  if (!state_ || state_->closed) return;
  state_->closed = true;
  state_->accept_pause.cancel();
  if (state_->acceptor) {
    beast::error_code ec;
    state_->acceptor->close(ec);
  }
  std::map<const void*, State::Closer> live;
  {
    std::lock_guard lock(state_->mutex);
    live.swap(state_->live);
  }
  for (auto& [session, closer] : live) {
    if (closer.lane) asio::post(closer.lane->io, std::move(closer.close));
    else closer.close();
  }
}

}  // namespace ludo::server
