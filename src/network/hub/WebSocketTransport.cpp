// The only translation unit that includes Beast: it is slow to compile.
#include <utility>  // before Asio on g++ 12

#include "network/hub/WebSocketTransport.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <deque>
#include <thread>

#include "network/http/Url.h"

namespace ludo::network::hub {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// One thread runs the io_context for every session made on this worker, so session handlers never
// overlap and their fields need no lock. The members are made before the constructor body starts
// the thread that uses them.
struct IoWorker::Impl {
  ReadLimits limits;
  asio::io_context context{1};
  // Keeps run() from returning while no session has work pending; without it the thread could end
  // before the first connection.
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
  asio::ssl::context tls{asio::ssl::context::tls_client};
  std::thread thread;

  explicit Impl(ReadLimits read_limits) : limits(read_limits) {
    tls.set_default_verify_paths();
    tls.set_verify_mode(asio::ssl::verify_peer);
    thread = std::thread([this] { context.run(); });
  }
  ~Impl() {
    // stop() makes run() return without waiting for pending operations, and the join must come
    // before the context is destroyed under the thread.
    work.reset();
    context.stop();
    thread.join();
  }
};

IoWorker::IoWorker(ReadLimits limits) : impl_(std::make_unique<Impl>(limits)) {}
IoWorker::~IoWorker() = default;

// Main-thread state shared with posted closures: once the transport stops, they do nothing.
struct WebSocketTransport::MainSide {
  // Used on the main thread only: Stop() clears it, and the report closure tests it before each
  // event.
  bool alive = true;
  TransportHandlers handlers;
  std::function<void(Result<void>)> opened;
};

// Runs on the worker thread only.
struct WebSocketTransport::Session {
  using Report = std::function<void(std::function<void(MainSide&)>)>;
  virtual ~Session() = default;
  virtual void Run(http::Url url) = 0;
  virtual void Write(std::string text, std::function<void(Result<void>)> done) = 0;
  virtual void Close() = 0;
};

namespace {

template <typename Next>
using WsStream = websocket::stream<Next>;

// One connection from resolve to close, over a plain or a TLS layer. Each step starts the next
// from its completion handler: resolve, connect, TLS handshake if the layer has one, upgrade, then
// a read loop with writes beside it. Every pending operation holds a shared_ptr to the session, so
// the session can outlive the transport until its last handler has run. Results reach the main
// thread through report_.
template <typename Layer>
class Session final : public WebSocketTransport::Session,
                      public std::enable_shared_from_this<Session<Layer>> {
 public:
  Session(IoWorker::Impl& io, Report report) : io_(io), report_(std::move(report)), resolver_(io.context), ws_(Make(io)) {}

  void Run(http::Url url) override {
    url_ = std::move(url);
    auto self = this->shared_from_this();
    resolver_.async_resolve(url_.host, url_.port, [self](beast::error_code ec, tcp::resolver::results_type found) {
      if (ec) return self->Fail(ec, "resolve");
      self->Connect(found);
    });
  }

  void Write(std::string text, std::function<void(Result<void>)> done) override {
    if (failed_) {
      report_([done = std::move(done), why = failure_](WebSocketTransport::MainSide&) {
        if (done) done(ludo::Fail(why));
      });
      return;
    }
    outbox_.push_back({std::move(text), std::move(done)});
    // Before the upgrade, or during another write, the message waits; the upgrade handler or the
    // write handler picks it up.
    if (open_ && !in_flight_) WriteNext();
  }

  void Close() override {
    closing_ = true;
    resolver_.cancel();
    // An open stream gets a close frame, and the pending read then ends with an error that closes
    // the socket through Fail(). Earlier there is no WebSocket to close, so the socket is shut,
    // which ends a pending connect or handshake.
    if (open_ && !failed_) {
      auto self = this->shared_from_this();
      ws_.async_close(websocket::close_code::normal, [self](beast::error_code) {});
    } else {
      CloseSocket();
    }
  }

 private:
  static WsStream<Layer> Make(IoWorker::Impl& io) {
    if constexpr (std::is_same_v<Layer, beast::tcp_stream>) {
      return WsStream<Layer>(io.context);
    } else {
      return WsStream<Layer>(io.context, io.tls);
    }
  }

  void Connect(const tcp::resolver::results_type& found) {
    auto self = this->shared_from_this();
    // One ten-second limit spans the connect, over all addresses found, and the TLS handshake;
    // Upgrade() lifts it.
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(ws_).async_connect(found, [self](beast::error_code ec, const tcp::endpoint&) {
      if (ec) return self->Fail(ec, "connect");
      self->SecureThenUpgrade();
    });
  }

  void SecureThenUpgrade() {
    if constexpr (std::is_same_v<Layer, beast::tcp_stream>) {
      Upgrade();
    } else {
      auto& tls = ws_.next_layer();
      // Names the host in the TLS hello, so a server with several sites can pick the right
      // certificate. It must be set before the handshake.
      if (!SSL_set_tlsext_host_name(tls.native_handle(), url_.host.c_str())) {
        return Fail(beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()), "tls");
      }
      // verify_peer alone would accept a valid certificate of some other host; this also matches
      // it to the host in the URL.
      tls.set_verify_callback(asio::ssl::host_name_verification(url_.host));
      auto self = this->shared_from_this();
      tls.async_handshake(asio::ssl::stream_base::client, [self](beast::error_code ec) {
        if (ec) return self->Fail(ec, "tls handshake");
        self->Upgrade();
      });
    }
  }

  void Upgrade() {
    // The WebSocket layer has its own timers, which must not run beside those of the TCP stream; a
    // leftover ten-second limit would also cut the open connection.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    // Beast refuses a message as soon as its frame headers announce more than this, before the
    // payload is read.
    ws_.read_message_max(io_.limits.message_bytes);
    auto self = this->shared_from_this();
    ws_.async_handshake(url_.HostHeader(), url_.target, [self](beast::error_code ec) {
      if (ec) return self->Fail(ec, "websocket handshake");
      self->open_ = true;
      self->report_([](WebSocketTransport::MainSide& main) {
        // Taken out and emptied first so it runs once; Fail() uses the same field to tell a failed
        // opening from a lost connection.
        if (auto opened = std::move(main.opened)) {
          main.opened = nullptr;
          opened(Ok());
        }
      });
      // Close() may have come while the handshake was finishing, too early for a close frame;
      // without this the session would go on reading.
      if (self->closing_) return self->Close();
      self->Read();
      if (!self->outbox_.empty() && !self->in_flight_) self->WriteNext();
    });
  }

  void Read() {
    auto self = this->shared_from_this();
    ws_.async_read(buffer_, [self](beast::error_code ec, std::size_t) {
      if (ec) return self->Fail(ec, "read");
      // Copied out because the event runs later on the main thread, when the buffer may already be
      // filling with the next message.
      std::string text = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      self->report_([text = std::move(text)](WebSocketTransport::MainSide& main) mutable {
        if (main.handlers.on_message) main.handlers.on_message(std::move(text));
      });
      self->Read();
    });
  }

  // One write at a time. The message being written leaves the outbox for the handler, which owns
  // its buffer until Asio is done with it, whatever fails or closes meanwhile.
  void WriteNext() {
    in_flight_ = true;
    auto message = std::make_shared<Outgoing>(std::move(outbox_.front()));
    outbox_.pop_front();
    auto self = this->shared_from_this();
    ws_.text(true);
    ws_.async_write(asio::buffer(message->first), [self, message](beast::error_code ec, std::size_t) {
      self->in_flight_ = false;
      // A write cut short by an earlier failure reports that failure, not its own abort.
      Result<void> result = Ok();
      if (ec) result = ludo::Fail(self->failed_ ? self->failure_ : ec.message());
      self->report_([done = std::move(message->second), result](WebSocketTransport::MainSide&) {
        if (done) done(result);
      });
      if (ec) return self->Fail(ec, "write");
      if (!self->outbox_.empty() && !self->failed_ && !self->closing_) self->WriteNext();
    });
  }

  std::string Describe(beast::error_code ec) const {
    if (ec == websocket::error::message_too_big) {
      return "the server sent a message larger than " + DescribeBytes(io_.limits.message_bytes);
    }
    return ec.message();
  }

  // The first failure ends the connection: the socket closes, so an operation still pending ends
  // at once, and every message not yet sent reports why.
  void Fail(beast::error_code ec, const char* step) {
    // Closing the socket makes other pending operations fail too; they return here, and the reason
    // kept is the first one.
    if (failed_) return;
    failed_ = true;
    // After Close() the read is expected to end with an error, so neither opened nor on_lost hears
    // of it.
    const bool deliberate = closing_;
    std::string why = std::string(step) + ": " + Describe(ec);
    failure_ = why;
    CloseSocket();
    for (auto& pending : outbox_) {
      report_([done = std::move(pending.second), why](WebSocketTransport::MainSide&) {
        if (done) done(ludo::Fail(why));
      });
    }
    outbox_.clear();
    if (deliberate) return;
    report_([why](WebSocketTransport::MainSide& main) {
      // If opened is still set, the upgrade was never reported and the failure goes there;
      // otherwise the connection is lost. One failure reaches only one of them.
      if (auto opened = std::move(main.opened)) {
        main.opened = nullptr;
        return opened(ludo::Fail(why));
      }
      if (main.handlers.on_lost) main.handlers.on_lost(why);
    });
  }

  void CloseSocket() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  using Outgoing = std::pair<std::string, std::function<void(Result<void>)>>;

  IoWorker::Impl& io_;
  Report report_;
  tcp::resolver resolver_;
  WsStream<Layer> ws_;
  beast::flat_buffer buffer_;
  http::Url url_;
  std::deque<Outgoing> outbox_;  // waiting; the one being written is the write handler's
  std::string failure_;          // why the connection failed, for messages sent after it
  bool open_ = false;
  bool in_flight_ = false;
  bool closing_ = false;
  bool failed_ = false;
};

}  // namespace

WebSocketTransport::WebSocketTransport(IoWorker& io, PostToMain post) : io_(io), post_(std::move(post)) {}

WebSocketTransport::~WebSocketTransport() { Stop(); }

void WebSocketTransport::Start(TransportRequest request, TransportHandlers handlers,
                               std::function<void(Result<void>)> opened) {
  Stop();
  std::string address = http::JoinPath(request.base_url, request.reconnect ? "reconnect" : "connect");
  address += "?transport=webSockets";
  if (request.reconnect) {
    if (!request.groups_token.empty()) address += "&groupsToken=" + http::PercentEncode(request.groups_token);
    address += "&messageId=" + http::PercentEncode(request.message_id);
  }
  address += '&' + request.query;
  auto url = http::ParseUrl(address);
  // A bad address is reported at once, before main_ and session_ are made, so a later Send()
  // answers "transport stopped".
  if (!url) {
    if (opened) opened(url.error());
    return;
  }
  url->scheme = url->Secure() ? "wss" : "ws";

  main_ = std::make_shared<MainSide>();
  main_->handlers = std::move(handlers);
  main_->opened = std::move(opened);
  // The weak pointer lets Stop() free the handlers although the worker still holds the report.
  // While an event runs, the locked pointer keeps MainSide in place even if the handler calls
  // Stop().
  std::weak_ptr<MainSide> weak = main_;
  PostToMain post = post_;
  Session::Report report = [weak, post](std::function<void(MainSide&)> event) {
    post([weak, event = std::move(event)] {
      if (auto main = weak.lock(); main && main->alive) event(*main);
    });
  };
  if (url->Secure()) {
    session_ = std::make_shared<hub::Session<beast::ssl_stream<beast::tcp_stream>>>(io_.impl(), std::move(report));
  } else {
    session_ = std::make_shared<hub::Session<beast::tcp_stream>>(io_.impl(), std::move(report));
  }
  asio::post(io_.impl().context, [session = session_, url = std::move(*url)]() mutable { session->Run(std::move(url)); });
}

void WebSocketTransport::Send(std::string payload, std::function<void(Result<void>)> done) {
  if (!session_ || !main_ || !main_->alive) {
    if (done) done(ludo::Fail("transport stopped"));
    return;
  }
  asio::post(io_.impl().context, [session = session_, payload = std::move(payload), done = std::move(done)]() mutable {
    session->Write(std::move(payload), std::move(done));
  });
}

// Marks the main side dead first, so events already posted do nothing when they run. The session
// is moved into the closure, which closes it on the worker. A second call finds both pointers
// empty and does nothing.
void WebSocketTransport::Stop() {
  if (main_) main_->alive = false;
  main_.reset();
  if (session_) asio::post(io_.impl().context, [session = std::move(session_)] { session->Close(); });
  session_.reset();
}

}  // namespace ludo::network::hub
