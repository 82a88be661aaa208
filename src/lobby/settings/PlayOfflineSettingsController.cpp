/*
 * Sets up a game for people sharing one phone: the player toggle decides which name rows are
 * shown, and the start button turns the typed names into seats. `ManagePlayers` keeps the rows and
 * `tableInfo.MaxPlayer` in step with the toggle, both at opening and on later switches. `Start`
 * reads the fields and toggles again, builds a `LocalGame` and hands it to the base class to store
 * and start.
 */
#include "lobby/settings/PlayOfflineSettingsController.h"

#include "base/Log.h"
#include "lobby/settings/LocalGameStart.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"
#include "table/LocalGameSetup.h"

namespace ludo::lobby::settings {

PlayOfflineSettingsController::PlayOfflineSettingsController(engine::NodePtr root, engine::Node& parent,
                                                             SettingsServices services)
    : SettingsDialog(std::move(root), parent, std::move(services)),
      ToggleTwoPlayers(Bind().Bind<engine::Toggle>("ToggleTwoPlayers")),
      ToggleFourPlayers(Bind().Bind<engine::Toggle>("ToggleFourPlayers")),
      Red(Bind().Bind<engine::Node>("Red")),
      Green(Bind().Bind<engine::Node>("Green")),
      Blue(Bind().Bind<engine::Node>("Blue")),
      Yellow(Bind().Bind<engine::Node>("Yellow")),
      InputFieldRedPlayerName(Bind().Bind<engine::InputField>("InputFieldRedPlayerName")),
      InputFieldGreenPlayerName(Bind().Bind<engine::InputField>("InputFieldGreenPlayerName")),
      InputFieldBluePlayerName(Bind().Bind<engine::InputField>("InputFieldBluePlayerName")),
      InputFieldYellowPlayerName(Bind().Bind<engine::InputField>("InputFieldYellowPlayerName")),
      BtnStart(Bind().Bind<engine::Button>("BtnStart")),
      BtnBack(Bind().Bind<engine::Button>("BtnBack")) {
  // Seat order, with yellow before blue, the same as in `ManagePlayers`. The heights are saved now
  // because that method moves the rows afterwards.
  for (auto* row : {Red, Green, Yellow, Blue}) row_places_.push_back(row->AnchoredPosition().y);
  // The names typed are for one game: a hidden screen forgets them.
  on_hidden_ = Root().OnDisable.Subscribe([this] {
    for (auto* field : {InputFieldRedPlayerName, InputFieldGreenPlayerName, InputFieldBluePlayerName,
                        InputFieldYellowPlayerName})
      field->SetTextWithoutNotify("");
  });
}

void PlayOfflineSettingsController::InitDialog() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  // An unreadable or missing profile becomes an empty one, so the screen still opens.
  userProfile = profile && *profile ? **profile : records::UserProfileModel{};
  tableInfo = table::OfflineGameTable(2);
  Root().SetActive(false);
  // Must follow the assignment of `tableInfo`, because it writes the player count into it.
  ResetFields();
  Open();
}

void PlayOfflineSettingsController::ResetFields() {
  ToggleFourPlayers->SetIsOnWithoutNotify(false);
  ToggleTwoPlayers->SetIsOnWithoutNotify(true);
  // Called directly because the toggles were set without notifying their handlers.
  ManagePlayers(records::PlayersCount::TWO);
}

void PlayOfflineSettingsController::ManagePlayers(records::PlayersCount count) {
  // Starts from all four rows shown, so going from two players back to four brings green and blue
  // back.
  for (auto* row : {Red, Green, Blue, Yellow}) row->SetActive(true);
  if (count == records::PlayersCount::THREE) Blue->SetActive(false);
  if (count == records::PlayersCount::TWO) {
    Green->SetActive(false);
    Blue->SetActive(false);
  }
  tableInfo.MaxPlayer = static_cast<int>(count);
  // The rows shown stand one under the other in seat order, each with its seat's default name.
  const std::pair<engine::Node*, engine::InputField*> rows[] = {{Red, InputFieldRedPlayerName},
                                                               {Green, InputFieldGreenPlayerName},
                                                               {Yellow, InputFieldYellowPlayerName},
                                                               {Blue, InputFieldBluePlayerName}};
  size_t place = 0;
  for (const auto& [row, field] : rows) {
    // Asks for the row's own flag, because during `InitDialog` the root is inactive and no row
    // would count as active in the hierarchy.
    if (!row->ActiveSelf()) continue;
    row->SetAnchoredPosition({row->AnchoredPosition().x, row_places_[place]});
    // `place` is raised here, after its height was used, so the placeholder counts from one. With
    // two players red takes the first height and number 1, yellow the second height and number 2;
    // with four, yellow moves to the third and is numbered 3.
    field->SetPlaceholder(shell::Tr("game.player_numbered", static_cast<int>(++place)));
  }
}

void PlayOfflineSettingsController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnBack->OnClick.Subscribe([this] {
    PlayClick();
    HideDialog();
  }));
  handlers.push_back(BtnStart->OnClick.Subscribe([this] {
    PlayClick();
    Start();
  }));
  auto players = [this](engine::Toggle* toggle, records::PlayersCount count) {
    return OnSwitchedOn(toggle, [this, count] { ManagePlayers(count); });
  };
  handlers.push_back(players(ToggleTwoPlayers, records::PlayersCount::TWO));
  handlers.push_back(players(ToggleFourPlayers, records::PlayersCount::FOUR));
}

void PlayOfflineSettingsController::Start() {
  LocalGameChoice choice;
  choice.computer = false;
  const std::string& red = InputFieldRedPlayerName->Value();
  const std::string& yellow = InputFieldYellowPlayerName->Value();
  if (ToggleTwoPlayers->IsOn()) {
    choice.players = 2;
    // Names are listed in seat order, so two players are red and yellow, the two rows left
    // showing. A field left empty is passed on as an empty text.
    choice.names = {red, yellow};
  } else if (ToggleFourPlayers->IsOn()) {
    choice.players = 4;
    choice.names = {red, InputFieldGreenPlayerName->Value(), yellow, InputFieldBluePlayerName->Value()};
  } else {
    choice.players = 0;  // nobody seated
  }
  LocalGame game = BuildLocalGame(choice, UserIdOf(userProfile));
  // Replaces whatever table came with the built game by the one this screen has kept up to date.
  game.table = tableInfo;
  Launch(game, "pass-and-play");
}

}  // namespace ludo::lobby::settings
