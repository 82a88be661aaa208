#pragma once
// The classic hub protocol's texts: the negotiate answer, what the server pushes on a transport,
// and the invocation we send. Parsing never throws; a frame that is not what it claims to be is an
// error value and the connection carries on.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"

namespace ludo::network::hub {

// The protocol version we ask for, and the versions of the answer we can speak.
inline constexpr std::string_view kClientProtocol = "2.1";

struct Negotiation {
  std::string url;
  std::string connection_token;
  std::string connection_id;
  std::optional<double> keep_alive_timeout;  // seconds; none: keep-alive is off
  double disconnect_timeout = 30;
  double connection_timeout = 110;
  double transport_connect_timeout = 5;
  bool try_web_sockets = true;
  std::string protocol_version;
};

Result<Negotiation> ParseNegotiation(std::string_view body);

struct HubInvocation {  // a call of a client method by the server
  std::string hub;
  std::string method;
  nlohmann::json args = nlohmann::json::array();
};

struct HubResult {  // the answer to one of our invocations
  std::string id;
  std::optional<nlohmann::json> result;
  std::optional<std::string> error;
};

struct PersistentResponse {
  std::optional<std::string> message_id;    // "C"
  std::optional<std::string> groups_token;  // "G"
  bool initialized = false;                 // "S":1 together with "M"
  bool should_reconnect = false;            // "T":1
  std::optional<std::string> error;         // "E": the server ends the connection
  std::optional<double> long_poll_delay_ms; // "L"
  std::vector<HubInvocation> messages;      // the hub calls inside "M"; other payloads are skipped
};

struct KeepAlive {};

struct ServerFrame {
  enum class Kind { KeepAlive, Result, Progress, Persistent } kind = Kind::KeepAlive;
  HubResult result;
  PersistentResponse persistent;
};

// One payload as a transport received it: "{}", a hub result, a progress note or a persistent
// response. Blank text (a long poll's keep-alive space) is a keep-alive.
Result<ServerFrame> ParseServerFrame(std::string_view text);

// {"H":hub,"M":method,"A":args,"I":id}
std::string WriteInvocation(std::string_view hub, std::string_view method, const nlohmann::json& args,
                            std::uint64_t id);

// [{"name":"event"}, ...] as the connectionData query value wants it.
std::string WriteConnectionData(const std::vector<std::string>& hubs);

}  // namespace ludo::network::hub
