// Boost.Beast lives in this one translation unit to keep compile times down.
#include <utility>

#include "server/net/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>
#include <map>

#include "base/Log.h"
#include "server/signalr/Wire.h"

namespace ludo::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Sessions register here so Close() can end them all.
struct HttpServer::State {
  asio::io_context& io;
  HttpLimits limits;
  Handler handler;
  IsUpload is_upload;
  UploadGate upload_gate;
  std::unique_ptr<tcp::acceptor> acceptor;
  // Open sessions and transports by address, each with a closer that holds only a weak reference
  // (pending operations keep them alive).
  std::map<const void*, std::function<void()>> live;
  bool closed = false;
};

namespace {

using StatePtr = std::shared_ptr<HttpServer::State>;

template <class Body>
HttpRequest ToRequest(const http::request<Body>& in, const std::string& remote_ip) {
  HttpRequest out;
  out.method = std::string(in.method_string());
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

// Writes queued byte strings one at a time on a raw socket (event streams).
class SseTransport : public Transport, public std::enable_shared_from_this<SseTransport> {
 public:
  explicit SseTransport(beast::tcp_stream stream) : stream_(std::move(stream)) {}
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

 private:
  void Queue(std::string bytes) {
    if (!open_) return;
    queue_.push_back(std::move(bytes));
    if (queue_.size() == 1) WriteNext();
  }
  void WriteNext() {
    stream_.expires_after(std::chrono::seconds(30));
    asio::async_write(stream_, asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Finish();
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->WriteNext();
      else if (self->close_after_flush_) self->Finish();
      else self->stream_.expires_never();
    });
  }
  // The client sends nothing on an event stream; a completed read means it went away.
  void WatchForClose() {
    stream_.socket().async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code) {
      if (self->open_) self->Finish();
    });
  }
  void Finish() {
    if (!open_) return;
    open_ = false;
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.close();
    if (auto closed = std::move(on_closed)) closed();
    on_text = nullptr;
    if (auto done = std::move(done_)) done();
  }

  beast::tcp_stream stream_;
  std::deque<std::string> queue_;
  bool open_ = true;
  bool close_after_flush_ = false;
  std::function<void()> done_;
};

class WebSocketTransport : public Transport, public std::enable_shared_from_this<WebSocketTransport> {
 public:
  WebSocketTransport(beast::tcp_stream stream, std::size_t max_message) : ws_(std::move(stream)) {
    ws_.read_message_max(max_message);
    auto timeout = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeout.idle_timeout = std::chrono::seconds(60);
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.text(true);
  }
  TransportKind kind() const override { return TransportKind::WebSockets; }

  void Accept(http::request<http::string_body> request, std::function<void(std::shared_ptr<Transport>)> attach,
              std::function<void()> done) {
    done_ = std::move(done);
    ws_.async_accept(request, [self = shared_from_this(), attach = std::move(attach)](beast::error_code ec) {
      if (ec) return self->Finish();
      attach(self);
      self->Read();
    });
  }
  void Send(std::string json) override {
    if (!open_) return;
    queue_.push_back(std::move(json));
    if (queue_.size() == 1) WriteNext();
  }
  void SendKeepAlive() override { Send("{}"); }
  void Close() override {
    if (!open_ || closing_) return;
    closing_ = true;
    if (queue_.empty()) CloseNow();
  }
  bool IsOpen() const override { return open_ && !closing_; }

 private:
  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) {
        if (ec == websocket::error::message_too_big) log::Warn("websocket: closed a connection that sent an oversized frame");
        return self->Finish();
      }
      if (self->ws_.got_text() && self->on_text && !self->closing_) self->on_text(beast::buffers_to_string(self->buffer_.data()));
      self->buffer_.consume(self->buffer_.size());
      if (self->open_) self->Read();
    });
  }
  void WriteNext() {
    ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Finish();
      self->queue_.pop_front();
      if (!self->queue_.empty()) self->WriteNext();
      else if (self->closing_) self->CloseNow();
    });
  }
  void CloseNow() {
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->Finish(); });
  }
  void Finish() {
    if (!open_) return;
    open_ = false;
    beast::error_code ec;
    beast::get_lowest_layer(ws_).socket().close(ec);
    if (auto closed = std::move(on_closed)) closed();
    on_text = nullptr;
    if (auto done = std::move(done_)) done();
  }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  bool open_ = true;
  bool closing_ = false;
  std::function<void()> done_;
};

class HttpSession;

// A long poll held open by a session until the endpoint has something to send.
class LongPollTransport : public Transport {
 public:
  explicit LongPollTransport(std::weak_ptr<HttpSession> session) : session_(std::move(session)) {}
  TransportKind kind() const override { return TransportKind::LongPolling; }
  void Send(std::string json) override;
  void SendKeepAlive() override {}
  void Close() override;
  bool IsOpen() const override { return open_; }
  void SessionEnded() {
    if (!open_) return;
    open_ = false;
    if (auto closed = std::move(on_closed)) closed();
  }

 private:
  std::weak_ptr<HttpSession> session_;
  bool open_ = true;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, StatePtr state) : stream_(std::move(socket)), state_(std::move(state)) {
    beast::error_code ec;
    auto endpoint = stream_.socket().remote_endpoint(ec);
    if (!ec) remote_ip_ = endpoint.address().to_string();
  }

  void Run() { ReadHeader(); }
  void Shutdown() {
    if (held_) {
      auto held = std::move(held_);
      held->SessionEnded();
    }
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream_.close();
  }

  void CompletePoll(std::string body) {
    held_.reset();
    HttpResponse response = HttpResponse::Json(std::move(body));
    response.content_type = held_content_type_;
    Write(response, keep_alive_);
  }

 private:
  void ReadHeader() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(state_->limits.max_header));
    stream_.expires_after(state_->limits.idle_timeout);
    http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->End();
      std::string_view target = self->parser_->get().target();
      std::string path(target.substr(0, target.find('?')));
      bool upload = self->state_->is_upload(wire::CollapseSlashes(path));
      const std::size_t limit = upload ? self->state_->limits.max_upload_body : self->state_->limits.max_body;
      // The parser checks a declared length against its limit while reading the header, before
      // this limit is known, so a declared length is checked here; chunked bodies by the parser.
      if (auto length = self->parser_->content_length(); length && *length > limit) {
        self->Write(HttpResponse::Text("Request too large.", 413), false);
        return;
      }
      if (upload && self->state_->upload_gate) return self->AdmitUpload();
      self->parser_->body_limit(limit);
      self->ReadBody();
    });
  }

  void AdmitUpload() {
    HttpRequest head = ToRequest(parser_->get(), remote_ip_);
    state_->upload_gate(head, [self = shared_from_this()](UploadAdmission admission) { self->ReadUpload(std::move(admission)); });
  }

  // Streams an admitted upload's body into its file; the admission lives until the body is in.
  void ReadUpload(UploadAdmission admission) {
    if (admission.refusal) return Write(*admission.refusal, false);
    upload_parser_.emplace(std::move(*parser_));
    upload_parser_->body_limit(admission.max_body);
    beast::error_code ec;
    upload_parser_->get().body().open(admission.body_file.c_str(), beast::file_mode::write_existing, ec);
    if (ec) {
      upload_parser_.reset();
      return Write(HttpResponse::Text("The upload cannot be stored now.", 503), false);
    }
    auto held = std::make_shared<UploadAdmission>(std::move(admission));
    if (!beast::iequals(upload_parser_->get()[http::field::expect], "100-continue")) return ReadUploadBody(held);
    // A client that waits for leave to send its body gets it only now that the upload is admitted.
    auto go_on = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    http::async_write(stream_, *go_on, [self = shared_from_this(), go_on, held](beast::error_code error, std::size_t) {
      if (error) return self->End();
      self->ReadUploadBody(held);
    });
  }

  void ReadUploadBody(const std::shared_ptr<UploadAdmission>& held) {
    http::async_read(stream_, buffer_, *upload_parser_, [self = shared_from_this(), held](beast::error_code error, std::size_t) {
      auto request = self->upload_parser_->release();
      self->upload_parser_.reset();
      request.body().close();
      if (error == http::error::body_limit) return self->Write(HttpResponse::Text("Request too large.", 413), false);
      if (error) return self->End();
      self->keep_alive_ = request.keep_alive();
      HttpRequest plain = ToRequest(request, self->remote_ip_);
      self->Respond(held->on_body(plain), plain, nullptr);
    });
  }

  void ReadBody() {
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec == http::error::body_limit) {
        self->Write(HttpResponse::Text("Request too large.", 413), false);
        return;
      }
      if (ec) return self->End();
      self->Dispatch();
    });
  }

  void Dispatch() {
    auto request = parser_->release();
    keep_alive_ = request.keep_alive();
    HttpRequest plain = ToRequest(request, remote_ip_);
    Respond(state_->handler(plain), plain, &request);
  }

  // `upgrade` is the request a WebSocket is accepted from (null for uploads).
  void Respond(EndpointReply reply, const HttpRequest& plain, http::request<http::string_body>* upgrade) {
    if (!reply.stream || (*reply.stream == TransportKind::WebSockets && !upgrade)) {
      if (plain.websocket) reply.response.headers.emplace_back("Connection", "close");
      return Write(reply.response, keep_alive_ && !plain.websocket);
    }
    switch (*reply.stream) {
      case TransportKind::WebSockets: {
        auto ws = std::make_shared<WebSocketTransport>(std::move(stream_), state_->limits.max_websocket_message);
        std::weak_ptr<HttpServer::State> weak_state = state_;
        std::weak_ptr<WebSocketTransport> weak_ws = ws;
        state_->live[ws.get()] = [weak_ws] {
          if (auto t = weak_ws.lock()) t->Close();
        };
        ws->Accept(std::move(*upgrade), std::move(reply.attach), [weak_state, raw = ws.get()] {
          if (auto s = weak_state.lock()) s->live.erase(raw);
        });
        End();
        return;
      }
      case TransportKind::ServerSentEvents: {
        auto sse = std::make_shared<SseTransport>(std::move(stream_));
        std::weak_ptr<SseTransport> weak_sse = sse;
        std::weak_ptr<HttpServer::State> weak_state = state_;
        state_->live[sse.get()] = [weak_sse] {
          if (auto t = weak_sse.lock()) t->Close();
        };
        sse->Begin([weak_state, raw = sse.get()] {
          if (auto s = weak_state.lock()) s->live.erase(raw);
        });
        reply.attach(sse);
        End();
        return;
      }
      case TransportKind::LongPolling: {
        held_ = std::make_shared<LongPollTransport>(weak_from_this());
        held_content_type_ = reply.response.content_type;  // JSON unless the endpoint answers a page
        stream_.expires_never();
        reply.attach(held_);
        WatchWhileHeld();
        return;
      }
    }
  }

  // While a poll is held nothing is read; a peer that hangs up must still be noticed.
  void WatchWhileHeld() {
    stream_.socket().async_wait(tcp::socket::wait_read, [self = shared_from_this()](beast::error_code ec) {
      if (!self->held_) return;
      if (ec || self->stream_.socket().available() == 0) {
        auto held = std::move(self->held_);
        held->SessionEnded();
        self->Shutdown();
        self->End();
      }
    });
  }

  void Write(const HttpResponse& response, bool keep_alive) {
    auto out = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(response.status), 11);
    out->set(http::field::server, "ludo-server");
    out->set(http::field::content_type, response.content_type);
    out->set("X-Content-Type-Options", "nosniff");
    out->set(http::field::cache_control, "no-cache");
    for (const auto& [name, value] : response.headers) out->set(name, value);
    out->body() = response.body;
    out->keep_alive(keep_alive);
    out->prepare_payload();
    stream_.expires_after(std::chrono::seconds(30));
    http::async_write(stream_, *out, [self = shared_from_this(), out, keep_alive](beast::error_code ec, std::size_t) {
      if (ec || !keep_alive) {
        self->Shutdown();
        return self->End();
      }
      self->ReadHeader();
    });
  }

  void End() {
    if (held_) {
      auto held = std::move(held_);
      held->SessionEnded();
    }
    state_->live.erase(this);
  }

  beast::tcp_stream stream_;
  StatePtr state_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::request_parser<http::file_body>> upload_parser_;
  std::shared_ptr<LongPollTransport> held_;
  std::string held_content_type_ = "application/json; charset=UTF-8";
  std::string remote_ip_;
  bool keep_alive_ = true;
};

void LongPollTransport::Send(std::string json) {
  if (!open_) return;
  open_ = false;
  on_closed = nullptr;
  if (auto session = session_.lock()) session->CompletePoll(std::move(json));
}

void LongPollTransport::Close() {
  if (!open_) return;
  open_ = false;
  on_closed = nullptr;
  if (auto session = session_.lock()) session->Shutdown();
}

void Accept(const StatePtr& state) {
  state->acceptor->async_accept([state](beast::error_code ec, tcp::socket socket) {
    if (state->closed) return;
    if (!ec) {
      socket.set_option(tcp::no_delay(true), ec);
      auto session = std::make_shared<HttpSession>(std::move(socket), state);
      std::weak_ptr<HttpSession> weak = session;
      state->live[session.get()] = [weak] {
        if (auto s = weak.lock()) s->Shutdown();
      };
      session->Run();
    } else if (ec == asio::error::no_descriptors) {
      log::Warn("http: out of file descriptors, refusing connections for a moment");
    }
    Accept(state);
  });
}

}  // namespace

HttpServer::HttpServer(asio::io_context& io, HttpLimits limits, Handler handler, IsUpload is_upload)
    : state_(std::make_shared<State>(State{io, limits, std::move(handler), std::move(is_upload), {}, nullptr, {}, false})) {}

HttpServer::~HttpServer() { Close(); }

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
  if (state_->acceptor) {
    beast::error_code ec;
    state_->acceptor->close(ec);
  }
  auto live = std::move(state_->live);
  state_->live.clear();
  for (auto& [session, closer] : live) closer();
}

}  // namespace ludo::server
