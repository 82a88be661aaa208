#pragma once
// The hub connection's life cycle, numbered as the game's connection code has always numbered it.
#include <string_view>

namespace ludo::network::hub {

enum class ConnectionState {
  Initial = 0,
  Authenticating = 1,  // kept for the numbering; this protocol needs no separate sign-in step
  Negotiating = 2,
  Connecting = 3,
  Connected = 4,
  Reconnecting = 5,
  Closed = 6,
};

std::string_view ToString(ConnectionState state);

}  // namespace ludo::network::hub
