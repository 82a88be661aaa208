#pragma once
// What the lobby's game-settings screens share: a lobby screen that pops in and out, with the
// services they reach, the colour toggles and the start of a game on the phone.
#include <functional>
#include <string>
#include <vector>

#include "engine/InputRouter.h"
#include "engine/Toggle.h"
#include "lobby/LobbyScreen.h"
#include "lobby/settings/LocalGameStart.h"
#include "lobby/settings/SettingsServices.h"
#include "records/Enums.h"

namespace ludo::lobby::settings {

class SettingsDialog : public LobbyScreen {
 public:
  SettingsDialog(engine::NodePtr root, engine::Node& parent, SettingsServices services);

 protected:
  const SettingsServices& Services() const { return services_; }
  // A choice among toggles: every change plays the click, `chosen` runs when the toggle goes on.
  static engine::Subscription OnSwitchedOn(engine::Toggle* toggle, std::function<void()> chosen);
  // The four colour toggles: the one switched on sets `color` (each plays the click).
  static void AttachColourToggles(std::vector<engine::Subscription>& handlers, records::PinColor& color,
                                  engine::Toggle* red, engine::Toggle* green, engine::Toggle* blue,
                                  engine::Toggle* yellow);
  // The colour whose toggle shows on (the toggles keep their places between openings), else
  // `otherwise`: the colour shown chosen is the colour played.
  static records::PinColor ShownColour(engine::Toggle* red, engine::Toggle* green, engine::Toggle* blue,
                                       records::PinColor otherwise);
  // Starts a game on the phone; one that cannot be stored says so with a toast (`what` for the log).
  void Launch(const LocalGame& game, const char* what) const;

 private:
  SettingsServices services_;
};

// Reads a screen's layout; a missing or broken file stops the screen loudly.
engine::NodePtr LoadSettingsLayout(const engine::LayoutLoader& layouts, const std::string& name);

}  // namespace ludo::lobby::settings
