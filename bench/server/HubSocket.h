#pragma once
// A bare WebSocket hub connection for load generators: many of them run on one I/O context
// with asynchronous reads, so the measuring side spends little CPU per message.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "base/Strings.h"
#include "envelope/Envelope.h"

namespace ludo::bench {

namespace asio = boost::asio;
namespace beast = boost::beast;

// Connects from `source` (any loopback address), so a crowd of clients need not share one
// address's connection cap.
inline void ConnectFrom(asio::ip::tcp::socket& socket, const asio::ip::address& source, std::uint16_t port) {
  socket.open(asio::ip::tcp::v4());
  socket.bind(asio::ip::tcp::endpoint(source, 0));
  socket.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
}

inline std::string HttpGet(asio::io_context& io, std::uint16_t port, const std::string& target,
                           const asio::ip::address& source = asio::ip::make_address("127.0.0.1")) {
  beast::tcp_stream stream(io);
  ConnectFrom(stream.socket(), source, port);
  beast::http::request<beast::http::empty_body> request(beast::http::verb::get, target, 11);
  request.set(beast::http::field::host, "127.0.0.1");
  beast::http::write(stream, request);
  beast::flat_buffer buffer;
  beast::http::response<beast::http::string_body> response;
  beast::http::read(stream, buffer, response);
  beast::error_code ec;
  stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
  return response.body();
}

struct HubSocket {
  HubSocket(asio::io_context& io, const envelope::Key& key) : ws(io), key(key) {}
  beast::websocket::stream<asio::ip::tcp::socket> ws;
  const envelope::Key& key;
  beast::flat_buffer buffer;
  int next_call = 0;

  // Negotiate, connect and start over WebSockets (blocking; call before the context runs).
  void Open(asio::io_context& io, std::uint16_t port,
            const asio::ip::address& source = asio::ip::make_address("127.0.0.1")) {
    const std::string data = strings::PercentEncode(R"([{"name":"event"}])");
    auto negotiate = nlohmann::json::parse(
        HttpGet(io, port, "/signalr/negotiate?clientProtocol=2.1&connectionData=" + data, source));
    const std::string query = "clientProtocol=2.1&connectionToken=" +
                              strings::PercentEncode(negotiate["ConnectionToken"].get<std::string>()) +
                              "&connectionData=" + data;
    ConnectFrom(ws.next_layer(), source, port);
    ws.next_layer().set_option(asio::ip::tcp::no_delay(true));
    ws.handshake("127.0.0.1", "/signalr/connect?transport=webSockets&" + query);
    ws.read(buffer);  // the init message
    HttpGet(io, port, "/signalr/start?transport=webSockets&" + query, source);
    ws.text(true);
  }
  std::string Frame(const std::string& method, const std::string& plain) {
    nlohmann::json call = {
        {"H", "event"}, {"M", method}, {"A", {envelope::ToEncrypt(plain, key).value()}}, {"I", next_call++}};
    return call.dump();
  }
  // Reads frames until a hub call of `method` arrives (blocking); returns its decrypted argument.
  nlohmann::json ReadUntil(const std::string& method) {
    while (true) {
      buffer.consume(buffer.size());
      ws.read(buffer);
      auto frame = nlohmann::json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
      if (!frame.is_object() || !frame.contains("M")) continue;
      for (const auto& message : frame["M"])
        if (message.value("M", "") == method)
          return nlohmann::json::parse(envelope::ToDecrypt(message["A"][0].get<std::string>(), key).value());
    }
  }
};

}  // namespace ludo::bench
