#pragma once
// The sockets: one acceptor, HTTP/1.1 sessions with keep-alive, WebSocket upgrades, event
// streams and held long polls. Requests are turned into plain values and answered by the handler.
// The acceptor, the handler, the upload gate and every transport the handler is given run on the
// io_context's thread (the hub thread); with socket threads, each accepted socket lives on one of
// them and what it reads or is told to write crosses over in order.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Result.h"
#include "server/net/HttpLimits.h"
#include "server/signalr/HubEndpoint.h"

namespace boost::asio {
class io_context;
}

namespace ludo::server {
class SocketThreads;
}

namespace ludo::server {

// What becomes of an upload, decided from its head before any of its body is read.
struct UploadAdmission {
  std::optional<HttpResponse> refusal;  // set: this is answered, the body is never read
  std::filesystem::path body_file;      // else the body is streamed into this existing file
  std::size_t max_body = 0;
  // Answers once the whole body is in the file (the request's `body` stays empty). An admission
  // dropped without this being called means the body never arrived whole.
  std::function<EndpointReply(const HttpRequest&)> on_body;
};

class HttpServer {
 public:
  // `handler` answers every request; `is_upload` says which paths get the larger body limit.
  using Handler = std::function<EndpointReply(const HttpRequest&)>;
  using IsUpload = std::function<bool(const std::string& path)>;

  // Gets the head of each upload and must call `decide` once, now or later on the I/O thread.
  using UploadGate = std::function<void(const HttpRequest& head, std::function<void(UploadAdmission)> decide)>;

  // Without `sockets` every socket runs on `io` as well. `is_upload` is called on socket threads.
  HttpServer(boost::asio::io_context& io, HttpLimits limits, Handler handler, IsUpload is_upload,
             SocketThreads* sockets = nullptr);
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
  // Uploads go through the gate instead of being read whole into memory.
  void SetUploadGate(UploadGate gate);

  struct State;  // defined with the sessions

 private:
  std::shared_ptr<State> state_;
};

}  // namespace ludo::server
