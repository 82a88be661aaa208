#pragma once
// The real I/O under the connection: one Asio worker for sockets, one libcurl worker for HTTP.
// Everything they report is posted to the main thread through `post`.
#include <memory>

#include "network/MainThread.h"
#include "network/http/CurlHttpClient.h"
#include "network/hub/LongPollingTransport.h"
#include "network/hub/WebSocketTransport.h"

namespace ludo::network {

class NetworkStack {
 public:
  NetworkStack(PostToMain post, Timers& timers, ReadLimits limits = {})
      : post_(post), timers_(timers), io_(std::make_unique<hub::IoWorker>(limits)),
        http_(std::make_unique<http::CurlHttpClient>(post, limits)) {}
  // Workers stop before the objects they call back into go.
  ~NetworkStack() {
    http_.reset();
    io_.reset();
  }

  http::HttpClient& Http() { return *http_; }

  hub::TransportFactory Transports() {
    return [this](std::string_view name) -> std::unique_ptr<hub::Transport> {
      if (name == "webSockets") return std::make_unique<hub::WebSocketTransport>(*io_, post_);
      if (name == "longPolling") return std::make_unique<hub::LongPollingTransport>(*http_, timers_);
      return nullptr;
    };
  }

 private:
  PostToMain post_;
  Timers& timers_;
  std::unique_ptr<hub::IoWorker> io_;
  std::unique_ptr<http::CurlHttpClient> http_;
};

}  // namespace ludo::network
