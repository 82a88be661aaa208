#pragma once
// What the settings and profile screens reach outside themselves. They open over the lobby and
// over the game table alike, so nothing here assumes the lobby scene: the procedure layer, the
// common dialogs and the scene flow come from the running game (ForApp), the account screens'
// services for the PIN change and the country picker, and the platform's browser page, share
// sheet and image picker. Every member may be left empty: the screens then do without it.
#include <functional>
#include <optional>
#include <string>

#include "account/AccountServices.h"
#include "lobby/settings/SettingsServices.h"

namespace ludo::app {
struct AppContext;
}
namespace ludo::engine {
class LayoutLoader;
class MainLoop;
class Node;
}  // namespace ludo::engine

namespace ludo::lobby::options {

struct OptionsServices {
  settings::SettingsServices common;  // procedures, toasts, loaders, back key, scenes, pictures
  account::AccountServices account;   // the PIN change
  engine::MainLoop* loop = nullptr;
  const engine::LayoutLoader* layouts = nullptr;
  std::function<bool()> internet;
  // The in-app page (address, title); empty: no page can be shown here.
  std::function<void(const std::string& url, const std::string& title)> open_page;
  // The share sheet with a text and a picture file (may be empty); false when nothing could share.
  std::function<bool(const std::string& text, const std::string& png)> share;
  // The platform's image picker: the picked file, or nothing when the player cancelled.
  std::function<void(std::function<void(std::optional<std::string>)>)> pick_image;
  std::function<void()> sign_out_google;
  // Switches the interface language and refreshes every shown text; false for an unknown language.
  std::function<bool(int language)> change_language;
  std::function<int()> current_language;
  // The game's invitation (the lobby's share button does the same).
  std::function<void()> share_invitation;
  // Opens another screen by name (the wallet's), under the same layer; empty: nothing opens.
  std::function<void(const std::string& name)> open_screen;

  bool HasInternet() const { return !internet || internet(); }
  void Toast(const std::string& text) const { common.Toast(text); }
};

OptionsServices ForApp(app::AppContext& app);

}  // namespace ludo::lobby::options
