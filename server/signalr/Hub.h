#pragma once
// A hub served by the endpoint: invocations by method name and the connection lifetime events.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace ludo::server {

struct HubCallResult {
  bool found = true;   // false: no such method (or wrong argument count)
  std::string error;   // non-empty: the call failed with this text
};

class Hub {
 public:
  virtual ~Hub() = default;
  virtual std::string_view Name() const = 0;  // declared name, sent back in "H"
  virtual HubCallResult Invoke(const std::string& connection_id, std::string_view method, const nlohmann::json& args) = 0;
  virtual void OnConnected(const std::string& /*connection_id*/) {}
  virtual void OnReconnected(const std::string& /*connection_id*/) {}
  virtual void OnDisconnected(const std::string& /*connection_id*/, bool /*stop_called*/) {}
};

}  // namespace ludo::server
