/*
 * Plays a SignalR client against a server on the loopback address: HTTP requests negotiate, start
 * and abort a connection, and a websocket carries calls and messages. No thread runs in the
 * background, so incoming frames are taken in only while a method waits. Absorb sorts each frame
 * into call results for CallRaw or hub messages for Expect, so one wait keeps what another will
 * need. The token and cursor outlive a cut socket, which lets Reconnect resume the same
 * connection.
 */
#include <utility>

#include "base/Strings.h"
#include "HubTestClient.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <optional>

#include "envelope/Envelope.h"

namespace ludo::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;

namespace {

// Connect, write and read run as one asynchronous chain because the stream's time limit does not
// apply to blocking calls; the ten seconds cover all three together. Any complete HTTP answer is a
// success, whatever its status code, which goes to `status` unless that is null.
Result<std::string> Request(std::uint16_t port, http::verb verb, const std::string& target, const std::string& body,
                            int* status) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  beast::error_code ec;
  std::optional<http::response<http::string_body>> response;
  stream.expires_after(std::chrono::seconds(10));
  stream.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), [&](beast::error_code e) {
    if (e) {
      ec = e;
      return;
    }
    auto request = std::make_shared<http::request<http::string_body>>(verb, target, 11);
    request->set(http::field::host, "127.0.0.1:" + std::to_string(port));
    if (verb == http::verb::post) request->set(http::field::content_type, "application/x-www-form-urlencoded; charset=UTF-8");
    request->body() = body;
    request->prepare_payload();
    // The handler holds a copy of the shared pointer, since the request must live until the write
    // ends, after the connect handler has returned. The read buffer below is held the same way.
    http::async_write(stream, *request, [&, request](beast::error_code we, std::size_t) {
      if (we) {
        ec = we;
        return;
      }
      auto buffer = std::make_shared<beast::flat_buffer>();
      response.emplace();
      http::async_read(stream, *buffer, *response, [&, buffer](beast::error_code re, std::size_t) { ec = re; });
    });
  });
  // Returns once the chain has no work left, so the handlers' references to these locals stay
  // valid.
  io.run();
  if (ec) return Fail("http: " + ec.message());
  if (status) *status = static_cast<int>(response->result_int());
  return response->body();
}

}  // namespace

// One read is kept in flight; a wait that times out leaves it pending for the next wait, so a
// time-out never disturbs the stream.
struct HubTestClient::Io {
  // Declared before the stream so that it is destroyed after it.
  asio::io_context context;
  std::optional<websocket::stream<beast::tcp_stream>> ws;
  beast::flat_buffer buffer;
  bool reading = false;
  std::deque<std::string> frames;
  // Stays set after a failed read until OpenSocket clears it.
  beast::error_code error;

  void StartRead() {
    reading = true;
    ws->async_read(buffer, [this](beast::error_code e, std::size_t) {
      reading = false;
      if (e) error = e;
      else frames.push_back(beast::buffers_to_string(buffer.data()));
      // A read appends to the buffer, so without this the next frame would begin with this one's
      // text.
      buffer.consume(buffer.size());
    });
  }
  // Runs handlers until the pending read has ended. On an open, silent socket this blocks, so Cut
  // closes the socket first.
  void Drain() {
    while (reading) {
      context.restart();
      if (context.run_one() == 0) break;
    }
  }
};

HubTestClient::HubTestClient(std::uint16_t port, envelope::Key key, std::string base_path)
    : port_(port), key_(std::move(key)), base_path_(std::move(base_path)), io_(std::make_unique<Io>()) {}

HubTestClient::~HubTestClient() { Cut(); }

Result<std::string> HubTestClient::HttpGet(std::uint16_t port, const std::string& target, int* status) {
  return Request(port, http::verb::get, target, "", status);
}

Result<std::string> HubTestClient::HttpPost(std::uint16_t port, const std::string& target, const std::string& form,
                                            int* status) {
  return Request(port, http::verb::post, target, form, status);
}

std::string HubTestClient::Query() const {
  return "clientProtocol=2.1&connectionToken=" + ludo::strings::PercentEncode(token_) + "&connectionData=" + ludo::strings::PercentEncode(R"([{"name":"event"}])");
}

// The order is fixed: the token from negotiate goes into the socket's address, and start is
// requested only after the init frame has arrived on that socket.
Result<void> HubTestClient::Connect() {
  auto negotiate = HttpGet(port_, base_path_ + "/negotiate?clientProtocol=2.1&connectionData=" + ludo::strings::PercentEncode(R"([{"name":"event"}])"));
  if (!negotiate) return negotiate.error();
  json body = json::parse(*negotiate, nullptr, false);
  if (!body.is_object() || !body.contains("ConnectionToken")) return Fail("negotiate: " + *negotiate);
  token_ = body["ConnectionToken"].get<std::string>();
  connection_id_ = body["ConnectionId"].get<std::string>();
  if (auto opened = OpenSocket("connect"); !opened) return opened;
  auto init = ReadFrame(std::chrono::seconds(5));
  if (!init) return init.error();
  json frame = json::parse(*init, nullptr, false);
  if (!frame.is_object() || frame.value("S", 0) != 1) return Fail("expected the init message, got " + *init);
  // Takes the starting cursor if the init frame has one.
  Absorb(*init);
  int status = 0;
  auto started = HttpGet(port_, base_path_ + "/start?transport=webSockets&" + Query(), &status);
  if (!started || *started != R"({"Response":"started"})") return Fail("start failed");
  return Ok();
}

Result<void> HubTestClient::OpenSocket(const std::string& kind) {
  // An unfinished read still refers to the stream and buffer replaced below. Frames not yet
  // absorbed are dropped with them, while the inbox and cursor stay, so a reconnect asks from the
  // last absorbed frame.
  io_->Drain();
  io_->ws.emplace(io_->context);
  io_->buffer.clear();
  io_->frames.clear();
  io_->error = {};
  beast::error_code ec;
  auto& ws = *io_->ws;
  // With base path /signalr and cursor d-7, a reconnect begins
  // /signalr/reconnect?transport=webSockets&messageId=d-7&clientProtocol=2.1.
  std::string target = base_path_ + "/" + kind + "?transport=webSockets&" +
                       (kind == "reconnect" ? "messageId=" + ludo::strings::PercentEncode(cursor_) + "&" : std::string()) + Query() + "&tid=3";
  bool done = false;
  beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(10));
  beast::get_lowest_layer(ws).async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_), [&](beast::error_code e) {
    if (e) {
      ec = e;
      done = true;
      return;
    }
    ws.async_handshake("127.0.0.1:" + std::to_string(port_), target, [&](beast::error_code he) {
      ec = he;
      done = true;
    });
  });
  // A context that ran out of work stays stopped and would run nothing until restarted.
  io_->context.restart();
  while (!done && io_->context.run_one() > 0) {
  }
  if (ec) return Fail("websocket " + kind + ": " + ec.message());
  // Otherwise the limit set for connect and handshake would also end later reads on a quiet
  // connection.
  beast::get_lowest_layer(ws).expires_never();
  return Ok();
}

Result<std::string> HubTestClient::ReadFrame(std::chrono::milliseconds timeout) {
  if (!io_->ws) return Fail("not connected");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (io_->frames.empty() && !io_->error) {
    if (!io_->reading) io_->StartRead();
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return Fail("timed out");
    io_->context.restart();
    // Runs at most one handler, which need not complete a frame, so the loop checks again with the
    // time left.
    io_->context.run_one_for(deadline - now);
  }
  // Frames that arrived before an error are handed out before the error is reported.
  if (!io_->frames.empty()) {
    std::string frame = std::move(io_->frames.front());
    io_->frames.pop_front();
    return frame;
  }
  return Fail("read: " + io_->error.message());
}

void HubTestClient::Absorb(const std::string& frame) {
  json value = json::parse(frame, nullptr, false);
  if (!value.is_object()) return;
  if (value.contains("I")) {
    results_.push_back(frame);
    return;
  }
  if (value.contains("C") && value["C"].is_string()) cursor_ = value["C"].get<std::string>();
  if (!value.contains("M") || !value["M"].is_array()) return;
  ++frames_;
  for (const auto& message : value["M"]) {
    HubMessage out;
    out.frame = frames_;
    out.method = message.value("M", "");
    if (message.contains("A") && message["A"].is_array() && !message["A"].empty() && message["A"][0].is_string()) {
      out.argument = message["A"][0].get<std::string>();
      auto plain = envelope::ToDecrypt(out.argument, key_);
      if (plain) out.plain = *plain;
    }
    inbox_.push_back(std::move(out));
  }
}

Result<void> HubTestClient::SendFrame(const std::string& text) {
  if (!io_->ws || !io_->ws->is_open()) return Fail("not connected");
  beast::error_code ec;
  io_->ws->text(true);
  io_->ws->write(asio::buffer(text), ec);
  if (ec) return Fail("write: " + ec.message());
  return Ok();
}

// `argument_json` must be valid JSON, or the parse throws. Messages that arrive during the wait
// land in the inbox for a later Expect.
Result<std::string> HubTestClient::CallRaw(const std::string& method, const std::string& argument_json) {
  const std::string id = std::to_string(next_call_++);
  json call = {{"H", "event"}, {"M", method}, {"A", json::parse(argument_json)}, {"I", std::stoi(id)}};
  if (auto sent = SendFrame(call.dump()); !sent) return sent.error();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    for (auto it = results_.begin(); it != results_.end(); ++it) {
      json result = json::parse(*it);
      // The id goes out as a number and comes back as text: call 3 sends 3 and matches "3".
      // Results of other calls stay queued.
      if (result["I"] == id) {
        std::string text = *it;
        results_.erase(it);
        return text;
      }
    }
    auto frame = ReadFrame(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    if (!frame) return frame.error();
    Absorb(*frame);
  }
  return Fail("no result for call " + id);
}

Result<std::string> HubTestClient::Call(const std::string& method, const std::string& plain) {
  auto cipher = envelope::ToEncrypt(plain, key_);
  if (!cipher) return cipher.error();
  return CallRaw(method, json::array({*cipher}).dump());
}

// Takes the oldest message of that name and leaves the others in order, so messages can be
// expected in a different order than they came.
Result<HubMessage> HubTestClient::Expect(const std::string& method, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    for (auto it = inbox_.begin(); it != inbox_.end(); ++it) {
      if (it->method == method) {
        HubMessage message = std::move(*it);
        inbox_.erase(it);
        return message;
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Fail("no " + method + " arrived");
    auto frame = ReadFrame(left);
    if (!frame) return Fail("no " + method + " arrived: " + frame.error().message);
    Absorb(*frame);
  }
}

// A message that is found is also removed from the inbox.
bool HubTestClient::Receives(const std::string& method, std::chrono::milliseconds timeout) {
  return Expect(method, timeout).ok();
}

// Does not read, so a close by the server shows only after a wait has met it.
bool HubTestClient::IsOpen() const { return io_->ws && io_->ws->is_open() && !io_->error; }

// Drops the TCP connection without a websocket close frame, as a lost network would. A second call
// does nothing.
void HubTestClient::Cut() {
  if (!io_->ws) return;
  beast::error_code ec;
  beast::get_lowest_layer(*io_->ws).socket().shutdown(tcp::socket::shutdown_both, ec);
  beast::get_lowest_layer(*io_->ws).socket().close(ec);
  // Closing makes the pending read fail, and its handler must run before the stream goes.
  io_->Drain();
  io_->ws.reset();
}

// Sends no start request and does not wait for a first frame.
Result<void> HubTestClient::Reconnect() { return OpenSocket("reconnect"); }

// Goes over HTTP and leaves the websocket as it is; any HTTP answer counts as success.
Result<void> HubTestClient::Abort() {
  auto aborted = HttpPost(port_, base_path_ + "/abort?transport=webSockets&" + Query(), "");
  if (!aborted) return aborted.error();
  return Ok();
}

}  // namespace ludo::testing
