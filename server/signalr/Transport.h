#pragma once
// One live transport of a hub connection, as the socket layer provides it. The hub endpoint
// decides what to send; the transport only knows how its kind frames a payload.
#include <functional>
#include <string>

namespace ludo::server {

enum class TransportKind { WebSockets, ServerSentEvents, LongPolling };

class Transport {
 public:
  virtual ~Transport() = default;
  virtual TransportKind kind() const = 0;
  // One JSON document: a WebSocket text frame, one "data:" event, or the body that completes a
  // held long poll (after which the transport is finished).
  virtual void Send(std::string json) = 0;
  virtual void SendKeepAlive() = 0;
  // Ends the transport (closes the socket or the stream). Safe to call more than once.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Still writing what it was given: the endpoint holds back the next frame until `on_drained`.
  virtual bool Busy() const { return false; }
  // The frames that follow, up to the next time everything is written, may leave together.
  virtual void Cork() {}

  // Set by the endpoint when it takes the transport: text frames from the client (WebSockets only)
  // and the end of the transport, whoever ended it.
  std::function<void(std::string)> on_text;
  std::function<void()> on_closed;
  // Everything it was given is written (streaming transports only).
  std::function<void()> on_drained;
};

}  // namespace ludo::server
