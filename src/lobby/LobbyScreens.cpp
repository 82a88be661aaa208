/*
 * Turns a screen name into a live screen and opens it. Open asks Get, which returns the screen
 * built earlier or builds it through the registered factory and keeps it, so later openings reuse
 * the same object and only InitDialog runs again.
 */
#include "lobby/LobbyScreens.h"

#include "base/Log.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby {

// The host holds references, so the scene, app and parent must outlive this object.
LobbyScreens::LobbyScreens(engine::Scene& scene, app::AppContext& app, engine::Node& parent)
    : host_{scene, app, parent} {}

LobbyScreens::~LobbyScreens() = default;

// The returned pointer stays owned by built_. Failures are not remembered: an unknown name or a
// factory that returned null is tried again on the next request.
LobbyDialog* LobbyScreens::Get(const std::string& name) {
  if (auto it = built_.find(name); it != built_.end()) return it->second.get();
  const LobbyDialogFactory* factory = FindLobbyDialog(name);
  if (factory == nullptr) return nullptr;
  auto screen = (*factory)(host_);
  if (!screen) {
    log::Warn("lobby: the screen '{}' could not be built", name);
    return nullptr;
  }
  return built_.emplace(name, std::move(screen)).first->second.get();
}

// A screen whose factory failed is treated like an unregistered one: false, and the toast if
// announce is set.
bool LobbyScreens::Open(const std::string& name, bool announce) {
  if (LobbyDialog* screen = Get(name)) {
    screen->InitDialog();
    return true;
  }
  log::Info("lobby: no screen '{}' yet", name);
  if (announce && shell::ApplicationDialogManager::Instance != nullptr)
    shell::ApplicationDialogManager::Instance->ShowToast(shell::Tr("lobby.coming_soon"));
  return false;
}

// Looks only among built screens, so asking never creates one.
bool LobbyScreens::IsShown(const std::string& name) const {
  auto it = built_.find(name);
  return it != built_.end() && it->second->IsShown();
}

}  // namespace ludo::lobby
