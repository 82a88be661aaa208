#pragma once
#include <deque>
// The fallback transport: a held POST /poll that the server answers when it has something, sends
// over POST /send. Runs on the main thread on top of the asynchronous HTTP client.
#include <optional>

#include "network/MainThread.h"
#include "network/http/HttpClient.h"
#include "network/hub/Transport.h"

namespace ludo::network::hub {

class LongPollingTransport final : public Transport {
 public:
  LongPollingTransport(http::HttpClient& http, Timers& timers);
  ~LongPollingTransport() override;

  std::string_view Name() const override { return "longPolling"; }
  bool SupportsKeepAlive() const override { return false; }
  void Start(TransportRequest request, TransportHandlers handlers, std::function<void(Result<void>)> opened) override;
  void Send(std::string payload, std::function<void(Result<void>)> done) override;
  void Stop() override;

  // How long a held poll may take: the server's hold time plus a margin.
  static constexpr double kPollTimeout = 120;
  // A reconnect poll that is still held after this long counts as reconnected.
  static constexpr double kReconnectedAfter = 1;

 private:
  void Poll();
  std::string Url(std::string_view command) const;
  std::string CursorBody() const;
  void Opened(Result<void> result);

  http::HttpClient& http_;
  TransportRequest request_;
  TransportHandlers handlers_;
  std::function<void(Result<void>)> opened_;
  std::optional<http::HttpClient::Id> poll_;
  struct QueuedSend {
    std::string payload;
    std::function<void(Result<void>)> done;
  };
  void SendNext();
  std::deque<QueuedSend> queued_;                  // waiting for the send in flight
  std::optional<http::HttpClient::Id> sending_;  // the one send in flight
  TimerSlot reconnected_timer_;
  bool stopped_ = false;
};

}  // namespace ludo::network::hub
