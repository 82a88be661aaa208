#pragma once
// The few dialogs the connection manager and the remote procedure layer show and hide, and the
// scene flow that answers drive (a forced logout, a game in progress). The application wires the
// real loader, data loader, toast, information dialog and scene manager in; the defaults show
// nothing and stay where they are, for tools and tests.
#include <functional>
#include <string>

#include "records/Records.h"

namespace ludo::network {

class ConnectionUi {
 public:
  virtual ~ConnectionUi() = default;
  virtual void ShowLoader(const std::string& status) { (void)status; }
  virtual void HideLoader() {}
  virtual void ShowDataLoader() {}
  virtual void HideDataLoader() {}
  virtual void ShowToast(const std::string& text) { (void)text; }
  // A one-button information dialog; `icon` is a picture's resource path.
  virtual void ShowInfoDialog(const std::string& title, const std::string& text, const std::string& button,
                              const std::string& icon, std::function<void()> on_button) {
    (void)title, (void)text, (void)button, (void)icon, (void)on_button;
  }
  // The loaded scene's name ("_Login", "_Lobby", "_Game", ...); "" when there is none.
  virtual std::string CurrentScene() { return {}; }
  // Asks for a scene to be loaded once the current frame ends.
  virtual void LoadScene(const std::string& name) { (void)name; }
  // A refused registration signs the Google account out again (where there is one).
  virtual void SignOutGoogle() {}
};

// The stored player data that travels as player properties when joining a room.
class StoredPlayer {
 public:
  virtual ~StoredPlayer() = default;
  virtual records::UserProfileModel Profile() { return {}; }
  virtual records::HudDataModel Hud() { return {}; }
};

}  // namespace ludo::network
