#pragma once
// The WebSockets transport (ws and wss, peers verified through the system's certificates). The
// socket lives on an Asio worker thread; every callback is posted to the main thread.
#include <memory>

#include "network/MainThread.h"
#include "network/ReadLimits.h"
#include "network/hub/Transport.h"

namespace ludo::network::hub {

// One worker thread running Asio for every socket of the program. A message from a server over
// `limits.message_bytes` ends its socket with an error.
class IoWorker {
 public:
  explicit IoWorker(ReadLimits limits = {});
  ~IoWorker();  // closes what is still open and joins the thread
  IoWorker(const IoWorker&) = delete;
  IoWorker& operator=(const IoWorker&) = delete;
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

class WebSocketTransport final : public Transport {
 public:
  WebSocketTransport(IoWorker& io, PostToMain post);
  ~WebSocketTransport() override;

  std::string_view Name() const override { return "webSockets"; }
  bool SupportsKeepAlive() const override { return true; }
  void Start(TransportRequest request, TransportHandlers handlers, std::function<void(Result<void>)> opened) override;
  void Send(std::string payload, std::function<void(Result<void>)> done) override;
  void Stop() override;

  struct Session;
  struct MainSide;

 private:
  IoWorker& io_;
  PostToMain post_;
  std::shared_ptr<MainSide> main_;
  std::shared_ptr<Session> session_;
};

}  // namespace ludo::network::hub
