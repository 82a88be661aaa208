/*
 * Gives each connection state a fixed name as text; the views point at string literals, so they
 * stay valid for the whole run.
 */
#include "network/hub/ConnectionState.h"

namespace ludo::network::hub {

std::string_view ToString(ConnectionState state) {
  switch (state) {
    case ConnectionState::Initial: return "Initial";
    case ConnectionState::Authenticating: return "Authenticating";
    case ConnectionState::Negotiating: return "Negotiating";
    case ConnectionState::Connecting: return "Connecting";
    case ConnectionState::Connected: return "Connected";
    case ConnectionState::Reconnecting: return "Reconnecting";
    case ConnectionState::Closed: return "Closed";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Unknown";
}

}  // namespace ludo::network::hub
