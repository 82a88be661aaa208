#pragma once
// The few dialogs the connection manager and the remote procedure layer show and hide. The
// application wires the real loader, data loader, toast and information dialog in; the defaults
// show nothing, for tools and tests.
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
};

// The stored player data that travels as player properties when joining a room.
class StoredPlayer {
 public:
  virtual ~StoredPlayer() = default;
  virtual records::UserProfileModel Profile() { return {}; }
  virtual records::HudDataModel Hud() { return {}; }
};

}  // namespace ludo::network
