/*
 * Gives the settings screens their common behaviour: keeping the services, wiring toggles to
 * choices and launching a game on the phone. The toggle helpers return or append subscriptions,
 * and the caller holds these for as long as the handlers should react.
 */
#include "lobby/settings/SettingsDialog.h"

#include <stdexcept>

#include "base/Log.h"
#include "engine/LayoutLoader.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::settings {

engine::NodePtr LoadSettingsLayout(const engine::LayoutLoader& layouts, const std::string& name) {
  return LoadScreenLayout(&layouts, "lobby/settings/" + name);
}

// The base class is initialised before `services_`, so `services.input` is read before the rest is
// moved away.
SettingsDialog::SettingsDialog(engine::NodePtr root, engine::Node& parent, SettingsServices services)
    : LobbyScreen(std::move(root), parent, services.input), services_(std::move(services)) {}

engine::Subscription SettingsDialog::OnSwitchedOn(engine::Toggle* toggle, std::function<void()> chosen) {
  return toggle->OnValueChanged.Subscribe([chosen = std::move(chosen)](bool on) {
    PlayClick();
    if (on) chosen();
  });
}

void SettingsDialog::AttachColourToggles(std::vector<engine::Subscription>& handlers, records::PinColor& color,
                                         engine::Toggle* red, engine::Toggle* green, engine::Toggle* blue,
                                         engine::Toggle* yellow) {
  auto colour = [&color](engine::Toggle* toggle, records::PinColor value) {
    // The colour is captured by reference, so the variable must outlive the subscription. The
    // toggle going off changes nothing, which makes the order of the off and on events irrelevant.
    return toggle->OnValueChanged.Subscribe([&color, value](bool on) {
      PlayClick();
      if (on) color = value;
    });
  };
  handlers.push_back(colour(red, records::PinColor::red));
  handlers.push_back(colour(green, records::PinColor::green));
  handlers.push_back(colour(blue, records::PinColor::blue));
  handlers.push_back(colour(yellow, records::PinColor::yellow));
}

// Yellow has no test of its own: with none of the three on, `otherwise` decides.
records::PinColor SettingsDialog::ShownColour(engine::Toggle* red, engine::Toggle* green, engine::Toggle* blue,
                                              records::PinColor otherwise) {
  if (red->IsOn()) return records::PinColor::red;
  if (green->IsOn()) return records::PinColor::green;
  if (blue->IsOn()) return records::PinColor::blue;
  return otherwise;
}

void SettingsDialog::Launch(const LocalGame& game, const char* what) const {
  // On failure the dialog stays as it is behind the toast, so the player can press start again.
  if (auto started = StartLocalGame(game, Services()); !started) {
    log::Error("{}: not stored: {}", what, started.error().message);
    Services().Toast(shell::Tr("settings.not_stored"));
  }
}

}  // namespace ludo::lobby::settings
