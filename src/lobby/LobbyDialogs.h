#pragma once
// The screens the lobby opens, by name. Each screen registers itself from a static object in its
// own file; the lobby builds it on first use under its modal layer and keeps it for the scene. A
// name nobody registered yet is a screen still to come: the lobby says so with a toast.
// The game scene's menu opens the same screens ("Settings") under its own modal layer.
//
// Names: "OnlineGameSettings", "OneGotiGameSettings", "PrivateGameSettings",
// "PlayVsComputerGameSettings", "PlayOfflineSettings", "Profile", "Settings", "GameRule",
// "GiftList", "WithdrawlHistory", "TransactionHistory", "WithdrawAmount", "Notice",
// "Leaderboard", "Shop", "Banner".
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "platform/AppExtensions.h"

namespace ludo::lobby {

class LobbyDialog {
 public:
  virtual ~LobbyDialog() = default;
  // Opens the screen (each opening starts afresh, as the screen defines).
  virtual void InitDialog() = 0;
  virtual bool IsShown() const = 0;
};

// What a screen is built with: the lobby scene, the running app, and the node to live under.
struct LobbyDialogHost {
  engine::Scene& scene;
  app::AppContext& app;
  engine::Node& parent;
};

using LobbyDialogFactory = std::function<std::unique_ptr<LobbyDialog>(LobbyDialogHost&)>;

void RegisterLobbyDialog(const std::string& name, LobbyDialogFactory factory);
// Null when no screen of that name is registered.
const LobbyDialogFactory* FindLobbyDialog(const std::string& name);

struct LobbyDialogRegistration {
  LobbyDialogRegistration(const std::string& name, LobbyDialogFactory factory) {
    RegisterLobbyDialog(name, std::move(factory));
  }
};

}  // namespace ludo::lobby
