#pragma once
// A transport that records what the endpoint sends, for protocol tests without sockets.
#include <memory>
#include <string>
#include <vector>

#include "server/signalr/Transport.h"

namespace ludo::testing {

class FakeTransport : public server::Transport {
 public:
  explicit FakeTransport(server::TransportKind kind) : kind_(kind) {}
  server::TransportKind kind() const override { return kind_; }
  void Send(std::string json) override {
    sent.push_back(std::move(json));
    if (kind_ == server::TransportKind::LongPolling) open_ = false;  // a poll answers once
  }
  void SendKeepAlive() override { ++keep_alives; }
  void Close() override {
    if (!open_) return;
    open_ = false;
    ++closes;
    if (auto closed = std::move(on_closed)) closed();
  }
  bool IsOpen() const override { return open_; }
  bool Busy() const override { return busy; }

  // The write in flight completes.
  void Drain() {
    busy = false;
    if (on_drained) on_drained();
  }

  // The client going away.
  void Drop() {
    open_ = false;
    if (auto closed = std::move(on_closed)) closed();
  }
  // A text frame from the client.
  void Receive(const std::string& text) {
    if (on_text) on_text(text);
  }

  std::vector<std::string> sent;
  int keep_alives = 0;
  int closes = 0;
  bool busy = false;  // still writing: the endpoint holds the next frame back

 private:
  server::TransportKind kind_;
  bool open_ = true;
};

}  // namespace ludo::testing
