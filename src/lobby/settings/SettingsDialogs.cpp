// The lobby's game-settings screens by name, and their pictures for
// `ludo --screenshot FILE --scene _Lobby --dialog NAME [--language hi]`.
#include <stdexcept>

#include "art/account/AccountRecipes.h"
#include "art/lobby/settings/SettingsArt.h"
#include "engine/LayoutLoader.h"
#include "engine/SceneManager.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/settings/OnlineGameSettingsController.h"
#include "lobby/settings/PlayOfflineSettingsController.h"
#include "lobby/settings/PlayVsComputerGameSettingsController.h"
#include "platform/AppExtensions.h"

namespace ludo::lobby::settings {
namespace {

// Runs whenever a factory builds a screen, so both art registrations are repeated with each one
// and come before the layout is read.
engine::NodePtr Layout(const LobbyDialogHost& host, const char* name) {
  if (host.app.layouts == nullptr) throw std::logic_error("the game settings need layouts");
  art::lobby::settings::RegisterSettingsArt();
  art::account::RegisterAccountRecipes();  // the name fields are the account screens' fields
  return LoadSettingsLayout(*host.app.layouts, name);
}

// The mode is copied into the factory, which lets one controller class serve two dialog names.
// Nothing is built until the lobby calls the factory with its host.
LobbyDialogFactory Online(records::GameMode mode) {
  return [mode](LobbyDialogHost& host) -> std::unique_ptr<LobbyDialog> {
    return std::make_unique<OnlineGameSettingsController>(Layout(host, OnlineGameSettingsController::kLayout),
                                                          host.parent, ForApp(host.app), mode);
  };
}

// For controllers that need no starting mode. `Controller` must offer `kLayout` and a constructor
// taking the root, the parent and the services.
template <class Controller>
LobbyDialogFactory OnThePhone() {
  return [](LobbyDialogHost& host) -> std::unique_ptr<LobbyDialog> {
    return std::make_unique<Controller>(Layout(host, Controller::kLayout), host.parent, ForApp(host.app));
  };
}

// These constants are constructed during static initialisation, before `main`, so their factories
// hold nothing but the mode and take the app from the host later.
const LobbyDialogRegistration kOnline{"OnlineGameSettings", Online(records::GameMode::CLASSIC)};
const LobbyDialogRegistration kOneGoti{"OneGotiGameSettings", Online(records::GameMode::QUICK)};
const LobbyDialogRegistration kComputer{"PlayVsComputerGameSettings",
                                        OnThePhone<PlayVsComputerGameSettingsController>()};
const LobbyDialogRegistration kOffline{"PlayOfflineSettings", OnThePhone<PlayOfflineSettingsController>()};

// ---- screenshots: the screen opened over the lobby, with sample contents, its pop settled ----

engine::Scene* LobbyScene(app::AppContext& app) {
  if (app.scene_manager == nullptr) return nullptr;
  // A lobby that is already current is kept. Otherwise the load is only queued, and
  // `ProcessPending` carries it out so that `Current` gives the new scene below.
  if (app.scene_manager->CurrentName() != "_Lobby" && app.load_scene && app.load_scene("_Lobby"))
    app.scene_manager->ProcessPending();
  return app.scene_manager->Current();
}

template <class Controller>
Controller* OpenOverLobby(app::AppContext& app, const std::string& name) {
  engine::Scene* scene = LobbyScene(app);
  const LobbyDialogFactory* factory = FindLobbyDialog(name);
  if (scene == nullptr || factory == nullptr) return nullptr;
  LobbyDialogHost host{*scene, app, scene->Root(engine::Layer::Modal)};
  std::shared_ptr<LobbyDialog> dialog = (*factory)(host);
  // The scene takes a share in the dialog, which keeps the raw pointer returned below valid after
  // the local `shared_ptr` goes.
  scene->Keep(dialog);
  dialog->InitDialog();
  // Null when the name belongs to a dialog of another class, though that dialog has been opened by
  // then.
  return dynamic_cast<Controller*>(dialog.get());
}

// Deliberately out of order, so the picture shows the sorting: the fees appear as 0, 10, 25, 50,
// 100, 250. The set includes a free bet and bets with nobody online.
std::vector<records::OnlineGameBetResModel> SampleBets() {
  auto bet = [](int64_t amount, const char* prize, const char* online) {
    records::OnlineGameBetResModel b;
    b.BetId = "sample_" + std::to_string(amount);
    b.BetAmt = amount;
    b.WinAmt = prize;
    b.OnlinePlayer = online;
    return b;
  };
  return {bet(100, "180", "0"), bet(10, "18", "6"), bet(0, "0", "12"), bet(25, "45", "2"), bet(50, "90", "0"),
          bet(250, "450", "0")};
}

app::ScreenshotHook OnlineShot(const char* name) {
  return [name](app::AppContext& app) {
    if (auto* dialog = OpenOverLobby<OnlineGameSettingsController>(app, name)) {
      // Goes in through the same method as a server answer, so the samples are sorted and drawn as
      // real bets are. It must follow the opening, since a list that is not active keeps no rows.
      dialog->OnResponseGetOnlineGameBetlist(SampleBets());
    }
    // Time moves on even when the dialog could not be opened, so the hook then leaves a picture of
    // whatever scene is there.
    if (app.advance) app.advance(0.8);
  };
}

const app::ScreenshotHookRegistration kOnlineShot{"OnlineGameSettings", OnlineShot("OnlineGameSettings")};
const app::ScreenshotHookRegistration kOneGotiShot{"OneGotiGameSettings", OnlineShot("OneGotiGameSettings")};
// `SetIsOn` notifies, unlike the silent setter used at opening, so the handler runs and the table
// holds four players too.
const app::ScreenshotHookRegistration kComputerShot{"PlayVsComputerGameSettings", [](app::AppContext& app) {
  if (auto* dialog = OpenOverLobby<PlayVsComputerGameSettingsController>(app, "PlayVsComputerGameSettings"))
    dialog->ToggleFourPlayers->SetIsOn(true);
  if (app.advance) app.advance(0.8);
}};
const app::ScreenshotHookRegistration kOfflineShot{"PlayOfflineSettings", [](app::AppContext& app) {
  if (auto* dialog = OpenOverLobby<PlayOfflineSettingsController>(app, "PlayOfflineSettings")) {
    // Switched on before the names are set, because its handler brings back the green row that the
    // two-player opening hides. Yellow and blue are left empty to show their numbered
    // placeholders.
    dialog->ToggleFourPlayers->SetIsOn(true);
    dialog->InputFieldRedPlayerName->SetText("Asha");
    dialog->InputFieldGreenPlayerName->SetText("Ravi");
  }
  if (app.advance) app.advance(0.8);
}};

}  // namespace
}  // namespace ludo::lobby::settings
