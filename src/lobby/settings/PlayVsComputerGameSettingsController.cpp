/*
 * Sets up a game against the computer from two choices, the number of players and the player's
 * colour. The toggle handlers write both into `tableInfo` as they change, and `Start` joins that
 * table with the seats built for the chosen count. `InitDialog` has to run first, as it supplies
 * the table and the profile that `Start` uses.
 */
#include "lobby/settings/PlayVsComputerGameSettingsController.h"

#include "base/Log.h"
#include "lobby/settings/LocalGameStart.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"
#include "table/LocalGameSetup.h"

namespace ludo::lobby::settings {

PlayVsComputerGameSettingsController::PlayVsComputerGameSettingsController(engine::NodePtr root,
                                                                           engine::Node& parent,
                                                                           SettingsServices services)
    : SettingsDialog(std::move(root), parent, std::move(services)),
      ToggleTwoPlayers(Bind().Bind<engine::Toggle>("ToggleTwoPlayers")),
      ToggleFourPlayers(Bind().Bind<engine::Toggle>("ToggleFourPlayers")),
      ToggleRed(Bind().Bind<engine::Toggle>("ToggleRed")),
      ToggleGreen(Bind().Bind<engine::Toggle>("ToggleGreen")),
      ToggleBlue(Bind().Bind<engine::Toggle>("ToggleBlue")),
      ToggleYellow(Bind().Bind<engine::Toggle>("ToggleYellow")),
      BtnStart(Bind().Bind<engine::Button>("BtnStart")),
      BtnBack(Bind().Bind<engine::Button>("BtnBack")) {}

void PlayVsComputerGameSettingsController::InitDialog() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  // Without a readable profile the game is still offered, using an empty one.
  userProfile = profile && *profile ? **profile : records::UserProfileModel{};
  // A fresh table for each opening drops the earlier choices. The colour is then put back from the
  // toggles, which `ResetFields` leaves alone.
  tableInfo = table::ComputerGameTable(2);
  // The colour shown chosen is the colour played: the toggles keep their places between openings.
  tableInfo.pinColor = ShownColour(ToggleRed, ToggleGreen, ToggleBlue, tableInfo.pinColor);
  Root().SetActive(false);
  ResetFields();
  Open();
}

void PlayVsComputerGameSettingsController::ResetFields() {
  ToggleFourPlayers->SetIsOnWithoutNotify(false);
  ToggleTwoPlayers->SetIsOnWithoutNotify(true);
  // Set by hand because the silent toggle changes above do not reach the handler that stores the
  // count.
  tableInfo.MaxPlayer = 2;
}

void PlayVsComputerGameSettingsController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnBack->OnClick.Subscribe([this] {
    PlayClick();
    HideDialog();
  }));
  handlers.push_back(BtnStart->OnClick.Subscribe([this] {
    PlayClick();
    Start();
  }));
  auto players = [this](engine::Toggle* toggle, int count) {
    // The toggle going off plays the click but stores nothing, so the count comes from the one
    // switched on.
    return OnSwitchedOn(toggle, [this, count] { tableInfo.MaxPlayer = count; });
  };
  handlers.push_back(players(ToggleTwoPlayers, 2));
  handlers.push_back(players(ToggleFourPlayers, 4));
  // Passes a reference into `tableInfo`, so a colour tapped here is already in the table when
  // `Start` copies it.
  AttachColourToggles(handlers, tableInfo.pinColor, ToggleRed, ToggleGreen, ToggleBlue, ToggleYellow);
}

void PlayVsComputerGameSettingsController::Start() {
  LocalGameChoice choice;
  choice.computer = true;
  // The seats follow the player toggle that is on; with neither on nobody is seated.
  choice.players = ToggleTwoPlayers->IsOn() ? 2 : ToggleFourPlayers->IsOn() ? 4 : 0;
  LocalGame game = BuildLocalGame(choice, UserIdOf(userProfile));
  // Brings the colour and the player count chosen here into the game, in place of the table it was
  // built with.
  game.table = tableInfo;
  Launch(game, "computer game");
}

}  // namespace ludo::lobby::settings
