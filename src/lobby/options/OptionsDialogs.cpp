// The settings, rules and profile screens by name. Each is built under the modal layer of the
// scene that asks (the lobby or the game table).
#include "art/account/AccountRecipes.h"
#include "art/country/CountryArt.h"
#include "art/lobby/options/OptionsArt.h"
#include "art/lobby/settings/SettingsArt.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/LobbyScreens.h"
#include "lobby/options/GameRuleDialogController.h"
#include "lobby/options/SettingsDialogController.h"
#include "lobby/profile/ProfileDialogController.h"
#include "platform/AppExtensions.h"

namespace ludo::lobby::options {
namespace {

void RegisterArt() {
  art::lobby::options::RegisterOptionsArt();
  art::lobby::settings::RegisterSettingsArt();  // the tiles of the tabs and the picture rows
  art::account::RegisterAccountRecipes();  // the fields and the PIN change are the account screens'
  art::country::RegisterCountryArt();      // the profile's flag
}

template <class Controller>
LobbyDialogFactory Screen() {
  return [](LobbyDialogHost& host) -> std::unique_ptr<LobbyDialog> {
    RegisterArt();
    return std::make_unique<Controller>(LoadScreenLayout(host.app.layouts, Controller::kLayout), host.parent,
                                        ForApp(host.app));
  };
}

const LobbyDialogRegistration kSettings{"Settings", Screen<SettingsDialogController>()};
const LobbyDialogRegistration kGameRule{"GameRule", Screen<GameRuleDialogController>()};
const LobbyDialogRegistration kProfile{"Profile", [](LobbyDialogHost& host) -> std::unique_ptr<LobbyDialog> {
  RegisterArt();
  OptionsServices services = ForApp(host.app);
  // The wallet's screens, built under the same layer on first use; they live as long as the
  // profile does (the scene's).
  auto screens = std::make_shared<LobbyScreens>(host.scene, host.app, host.parent);
  services.open_screen = [screens](const std::string& name) { screens->Open(name); };
  return std::make_unique<profile::ProfileDialogController>(
      LoadScreenLayout(host.app.layouts, profile::ProfileDialogController::kLayout), host.parent,
      std::move(services));
}};

}  // namespace
}  // namespace ludo::lobby::options
