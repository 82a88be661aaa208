#pragma once
// The lobby's screens by name: each is built from its registration on first use, under the
// lobby's modal layer, and kept while the scene lives. A name nobody registered is a screen
// still to come.
#include <map>
#include <memory>
#include <string>

#include "lobby/LobbyDialogs.h"

namespace ludo::lobby {

class LobbyScreens {
 public:
  LobbyScreens(engine::Scene& scene, app::AppContext& app, engine::Node& parent);
  ~LobbyScreens();

  // Opens the screen; false when no screen of that name is registered (with `announce`, the
  // player is told "Coming soon").
  bool Open(const std::string& name, bool announce = true);
  // The screen, built now if needed; null when none is registered.
  LobbyDialog* Get(const std::string& name);
  bool IsShown(const std::string& name) const;

 private:
  LobbyDialogHost host_;
  std::map<std::string, std::unique_ptr<LobbyDialog>> built_;
};

}  // namespace ludo::lobby
