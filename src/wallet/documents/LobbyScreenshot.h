#pragma once
// Screenshots of the wallet's screens: the screen opened by name over the lobby, as
// `ludo --screenshot FILE --scene _Lobby --dialog NAME` shows it.
#include <string>

#include "lobby/LobbyDialogs.h"
#include "platform/AppExtensions.h"

namespace ludo::wallet {

// Builds the screen registered as `name` over the lobby and opens it; null when it cannot.
lobby::LobbyDialog* ShowOverLobby(app::AppContext& app, const std::string& name);

template <class Screen>
Screen* ShowOverLobbyAs(app::AppContext& app, const std::string& name) {
  return dynamic_cast<Screen*>(ShowOverLobby(app, name));
}

}  // namespace ludo::wallet
