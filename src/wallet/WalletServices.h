#pragma once
// What the wallet's screens reach outside themselves: the game-settings screens' services (the
// procedure layer, the common dialogs, timers, back key, pictures), the in-app web view for the
// payment pages, and the lobby's other screens by name. The game wires the real ones (ForApp);
// tests wire their own. Every member may be left empty: the screens then do without it.
#include <functional>
#include <memory>
#include <string>

#include "lobby/LobbyDialogs.h"
#include "lobby/settings/SettingsServices.h"

namespace ludo::platform {
class WebView;
}

namespace ludo::wallet {

struct WalletServices : lobby::settings::SettingsServices {
  platform::WebView* web_view = nullptr;
  // Builds another lobby screen by its registered name (null when none is registered).
  std::function<std::unique_ptr<lobby::LobbyDialog>(const std::string& name)> build_screen;
};

// The running game's services; screens the wallet opens are built under `host`'s parent.
WalletServices ForApp(lobby::LobbyDialogHost& host);

// Loads a wallet screen's layout ("shop/ShopDialog"); a missing or broken file stops it loudly.
engine::NodePtr LoadWalletLayout(const lobby::LobbyDialogHost& host, const std::string& name);

}  // namespace ludo::wallet
