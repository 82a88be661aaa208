#pragma once
// A way of carrying the hub's frames: WebSockets, or long polling where sockets are blocked.
// Every callback runs on the main thread. Tests put scripted transports behind this interface.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/Result.h"

namespace ludo::network::hub {

struct TransportRequest {
  std::string base_url;  // the hub address: http(s)://host[:port]/path
  std::string query;     // clientProtocol, connectionToken, connectionData; already encoded
  bool reconnect = false;
  std::string message_id;    // only when reconnecting
  std::string groups_token;  // only when reconnecting
};

struct TransportHandlers {
  std::function<void(std::string)> on_message;  // one payload; the connection parses it
  std::function<void(std::string)> on_lost;     // the channel broke without Stop()
  // The newest cursor and groups token, for transports that ask again on every request.
  std::function<std::pair<std::string, std::string>()> cursor;
};

class Transport {
 public:
  virtual ~Transport() = default;
  virtual std::string_view Name() const = 0;  // the protocol's name, e.g. "webSockets"
  virtual bool SupportsKeepAlive() const = 0;
  // Opens the receive channel; `opened` reports success or failure exactly once.
  virtual void Start(TransportRequest request, TransportHandlers handlers,
                     std::function<void(Result<void>)> opened) = 0;
  virtual void Send(std::string payload, std::function<void(Result<void>)> done) = 0;
  // Closes the channel; no callback of this transport runs afterwards.
  virtual void Stop() = 0;
};

// Makes a fresh transport by protocol name, or null for a name it does not know.
using TransportFactory = std::function<std::unique_ptr<Transport>(std::string_view name)>;

}  // namespace ludo::network::hub
