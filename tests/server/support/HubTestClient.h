#pragma once
// A small client of the classic hub protocol for tests and benchmarks: negotiate, WebSocket
// connect and start, hub calls with encrypted arguments, and waits for the server's calls. Waits
// are bounded by I/O time-outs, never by sleeping.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "base/Result.h"
#include "envelope/Key.h"

namespace ludo::testing {

struct HubMessage {
  std::string method;
  std::string argument;  // as sent (the envelope text)
  std::string plain;     // decrypted, or empty when it does not open
  std::size_t frame = 0;  // which persistent frame it came in (counted from 1)
};

class HubTestClient {
 public:
  HubTestClient(std::uint16_t port, envelope::Key key, std::string base_path = "//signalr");
  ~HubTestClient();

  Result<void> Connect();
  // Reopens the WebSocket with /reconnect and the last cursor (after Cut()).
  Result<void> Reconnect();
  // Drops the socket without telling the server, like a lost network.
  void Cut();
  Result<void> Abort();

  // Invokes a hub method with one encrypted argument and waits for its result frame.
  Result<std::string> Call(const std::string& method, const std::string& plain);
  // Invokes with the argument as given (for bad input) and waits for the result frame.
  Result<std::string> CallRaw(const std::string& method, const std::string& argument_json);
  // Sends any text frame; returns at once.
  Result<void> SendFrame(const std::string& text);
  // Waits for the next server call of that method (others stay queued).
  Result<HubMessage> Expect(const std::string& method, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Waits up to `timeout` and reports whether a call of that method came (for "nothing came" checks).
  bool Receives(const std::string& method, std::chrono::milliseconds timeout);
  bool IsOpen() const;
  // Server calls that arrived and were not yet taken (a call's own replies arrive before its result).
  std::size_t pending_messages() const { return inbox_.size(); }

  const std::string& connection_id() const { return connection_id_; }

  // Plain HTTP on the same server.
  static Result<std::string> HttpGet(std::uint16_t port, const std::string& target, int* status = nullptr);
  static Result<std::string> HttpPost(std::uint16_t port, const std::string& target, const std::string& form,
                                      int* status = nullptr);

 private:
  struct Io;
  Result<void> OpenSocket(const std::string& kind);
  Result<std::string> ReadFrame(std::chrono::milliseconds timeout);
  void Absorb(const std::string& frame);
  std::string Query() const;

  std::uint16_t port_;
  envelope::Key key_;
  std::string base_path_;
  std::string token_;
  std::string connection_id_;
  std::string cursor_;
  int next_call_ = 0;
  std::size_t frames_ = 0;
  std::deque<HubMessage> inbox_;
  std::deque<std::string> results_;
  std::unique_ptr<Io> io_;
};

}  // namespace ludo::testing
