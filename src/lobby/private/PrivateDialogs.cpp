// The private table dialog by name, and its pictures for
// `ludo --screenshot FILE --scene _Lobby --dialog PrivateGameSettings|JoinPrivateTable [--language hi]`.
#include <stdexcept>

#include "art/lobby/private/PrivateArt.h"
#include "art/lobby/settings/SettingsArt.h"
#include "engine/LayoutLoader.h"
#include "engine/SceneManager.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/private/PrivateGameSettingsController.h"
#include "platform/AppExtensions.h"

namespace ludo::lobby::privatetable {
namespace {

// A namespace-scope constant, so the dialog registers during static initialisation and can then be
// found by its name.
const LobbyDialogRegistration kPrivate{"PrivateGameSettings", [](LobbyDialogHost& host) -> std::unique_ptr<LobbyDialog> {
  if (host.app.layouts == nullptr) throw std::logic_error("the private table dialog needs layouts");
  art::lobby::settings::RegisterSettingsArt();
  art::lobby::privatetable::RegisterPrivateArt();
  return std::make_unique<PrivateGameSettingsController>(LoadPrivateLayout(*host.app.layouts), host.parent,
                                                         settings::ForApp(host.app));
}};

// ---- screenshots: the dialog opened over the lobby with sample stakes, its pop settled ----

PrivateGameSettingsController* OpenOverLobby(app::AppContext& app) {
  if (app.scene_manager == nullptr) return nullptr;
  // The lobby is loaded only when another scene is current. Processing the pending switch at once
  // makes Current() below return the lobby and not the scene before it.
  if (app.scene_manager->CurrentName() != "_Lobby" && app.load_scene && app.load_scene("_Lobby"))
    app.scene_manager->ProcessPending();
  engine::Scene* scene = app.scene_manager->Current();
  const LobbyDialogFactory* factory = FindLobbyDialog("PrivateGameSettings");
  if (scene == nullptr || factory == nullptr) return nullptr;
  LobbyDialogHost host{*scene, app, scene->Root(engine::Layer::Modal)};
  std::shared_ptr<LobbyDialog> dialog = (*factory)(host);
  // The scene holds on to the dialog, because the raw pointer returned below is used after this
  // shared pointer has gone.
  scene->Keep(dialog);
  dialog->InitDialog();
  auto* controller = dynamic_cast<PrivateGameSettingsController*>(dialog.get());
  if (controller == nullptr) return nullptr;
  std::vector<records::OnlineGameBetResModel> sample;
  // Unsorted and with a 0 in it: the chips come out as 10, 25, 50, 100, 250 and 500, two rows of
  // three, while the chip for 0 stays hidden.
  for (std::int64_t amount : {100, 10, 0, 25, 50, 250, 500}) {
    records::OnlineGameBetResModel bet;
    bet.BetAmt = amount;
    sample.push_back(bet);
  }
  controller->OnResponseGetOnlineGameBetlist(sample);
  return controller;
}

const app::ScreenshotHookRegistration kCreateShot{"PrivateGameSettings", [](app::AppContext& app) {
  if (auto* dialog = OpenOverLobby(app)) {
    auto chips = dialog->ShownChips();
    // The third visible chip is the stake of 50. It is switched on with notification, so its
    // handler also records the stake.
    if (chips.size() > 2) chips[2]->Chip().SetIsOn(true);
  }
  if (app.advance) app.advance(0.8);
}};

const app::ScreenshotHookRegistration kJoinShot{"JoinPrivateTable", [](app::AppContext& app) {
  if (auto* dialog = OpenOverLobby(app)) {
    // The toggle's handler opens the join page, which empties the code, so the digits can only be
    // typed after this.
    dialog->ToggleJoinPrivateGame->SetIsOn(true);
    for (char digit : std::string("4071936"))  // a code half typed
      dialog->JoinPage().ManageKeypad(digit);
  }
  if (app.advance) app.advance(0.8);
}};

}  // namespace
}  // namespace ludo::lobby::privatetable
