#pragma once
// The sockets: one acceptor, HTTP/1.1 sessions with keep-alive, WebSocket upgrades, event
// streams and held long polls. Everything runs on the io_context's single thread; requests are
// turned into plain values and answered by the handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Result.h"
#include "server/net/HttpLimits.h"
#include "server/signalr/HubEndpoint.h"

namespace boost::asio {
class io_context;
}

namespace ludo::server {

class HttpServer {
 public:
  // `handler` answers every request; `is_upload` says which paths get the larger body limit.
  using Handler = std::function<EndpointReply(const HttpRequest&)>;
  using IsUpload = std::function<bool(const std::string& path)>;

  HttpServer(boost::asio::io_context& io, HttpLimits limits, Handler handler, IsUpload is_upload);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Serves TLS with this certificate chain and private key (PEM files) on every listener; call
  // before Listen.
  Result<void> UseTls(const std::string& certificate_file, const std::string& key_file);
  // Binds and starts accepting; returns the bound port (port 0 picks a free one).
  Result<std::uint16_t> Listen(const std::string& address, std::uint16_t port);
  // Stops accepting and closes every open session.
  void Close();

  struct State;  // defined with the sessions

 private:
  std::shared_ptr<State> state_;
};

}  // namespace ludo::server
