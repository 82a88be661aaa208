/*
 * Runs the create and join tabs around one record, tableInfo. A change of seats or mode updates
 * the record and asks the server for the stakes of that combination; the answer is sorted and
 * turned into chips, and a chip switched on writes its stake back into the record. Creating checks
 * that stake, asks for a table, then stores the completed record and loads the game scene. Server
 * answers come through callbacks, which test alive_ before they touch the dialog.
 */
#include "lobby/private/PrivateGameSettingsController.h"

#include <stdexcept>

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/LayoutLoader.h"
#include "lobby/private/PrivateTableChoice.h"
#include "lobby/settings/OnlineTableChoice.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::privatetable {
namespace {

// Two cases end in a default record: a read that failed, which is logged, and a read that
// succeeded but found no profile, which is not.
records::UserProfileModel StoredProfile() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  if (!profile) log::Warn("private table: the stored profile is unreadable: {}", profile.error().message);
  return profile && *profile ? **profile : records::UserProfileModel{};
}

}  // namespace

engine::NodePtr LoadPrivateLayout(const engine::LayoutLoader& layouts) {
  auto root = layouts.Load(PrivateGameSettingsController::kLayout);
  if (!root)
    throw std::runtime_error(std::string("cannot load layout ") + PrivateGameSettingsController::kLayout + ": " +
                             root.error().message);
  return std::move(root.value());
}

// The services are moved only in the last initialiser. The base class reads them first, and moving
// them any earlier would hand an emptied set to whoever comes after.
PrivateGameSettingsController::PrivateGameSettingsController(engine::NodePtr root, engine::Node& parent,
                                                             settings::SettingsServices services)
    : SettingsDialog(std::move(root), parent, services),
      ToggleCreatePrivateGame(Bind().Bind<engine::Toggle>("ToggleCreatePrivateGame")),
      ToggleJoinPrivateGame(Bind().Bind<engine::Toggle>("ToggleJoinPrivateGame")),
      ToggleTwoPlayers(Bind().Bind<engine::Toggle>("ToggleTwoPlayers")),
      ToggleThreePlayers(Bind().Bind<engine::Toggle>("ToggleThreePlayers")),
      ToggleFourPlayers(Bind().Bind<engine::Toggle>("ToggleFourPlayers")),
      ToggleClassic(Bind().Bind<engine::Toggle>("ToggleClassic")),
      ToggleOneGoti(Bind().Bind<engine::Toggle>("ToggleOneGoti")),
      ContentPrivateGameBet(Bind().Bind<engine::Node>("ContentPrivateGameBet")),
      ItemPrivateGameBetTemplate(Bind().BindTemplate<engine::Toggle>("ItemPrivateGameBet")),
      CreatePage(Bind().Bind<engine::Node>("CreatePage")),
      BtnCreate(Bind().Bind<engine::Button>("BtnCreate")),
      BtnBack(Bind().Bind<engine::Button>("BtnBack")),
      JoinPrivateTableDialog(std::make_unique<JoinPrivateTableDialogController>(
          *Bind().Bind<engine::Node>("JoinPrivateTableDialog"), std::move(services))) {
  // The join page starts hidden and without handlers, whatever state the layout gives it.
  JoinPrivateTableDialog->HideDialog();
}

// The chip handlers capture this and point at chips, so they are cut before the members begin to
// go.
PrivateGameSettingsController::~PrivateGameSettingsController() { chip_handlers_.clear(); }

void PrivateGameSettingsController::InitDialog() {
  tableInfo = NewPrivateTable();
  // Set before the handlers are attached, so the toggles' switching asks for nothing.
  Root().SetActive(false);
  ResetFields();
  Open();
}

void PrivateGameSettingsController::ResetFields() {
  ShowJoinPage(false);
  ToggleJoinPrivateGame->SetIsOnWithoutNotify(false);
  ToggleCreatePrivateGame->SetIsOnWithoutNotify(true);
  ToggleOneGoti->SetIsOnWithoutNotify(false);
  ToggleClassic->SetIsOnWithoutNotify(true);
  ToggleFourPlayers->SetIsOnWithoutNotify(false);
  ToggleThreePlayers->SetIsOnWithoutNotify(false);
  ToggleTwoPlayers->SetIsOnWithoutNotify(true);
  // The toggles were switched silently, so no handler has written the seat count; it is set here
  // to match the two-seat toggle.
  tableInfo.MaxPlayer = 2;
  AskForBets();
}

void PrivateGameSettingsController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnBack->OnClick.Subscribe([this] { Back(); }));
  handlers.push_back(ToggleCreatePrivateGame->OnValueChanged.Subscribe([this](bool on) {
    PlayClick();
    // Only the tab that goes on chooses the page. The same handler also runs when the tab goes
    // off, and then it just clicks.
    if (on) ShowJoinPage(false);
  }));
  handlers.push_back(ToggleJoinPrivateGame->OnValueChanged.Subscribe([this](bool on) {
    PlayClick();
    if (!on) return;
    // Switched off silently, since a notification would run the create tab's handler and play a
    // second click.
    ToggleCreatePrivateGame->SetIsOnWithoutNotify(false);
    ShowJoinPage(true);
  }));
  auto players = [this](engine::Toggle* toggle, int count) {
    // Picking four seats sets MaxPlayer to 4 and fetches the stakes again, because the list
    // offered depends on the seats as well as the mode.
    return OnSwitchedOn(toggle, [this, count] {
      tableInfo.MaxPlayer = count;
      AskForBets();
    });
  };
  handlers.push_back(players(ToggleTwoPlayers, 2));
  handlers.push_back(players(ToggleThreePlayers, 3));
  handlers.push_back(players(ToggleFourPlayers, 4));
  auto mode = [this](engine::Toggle* toggle, records::GameMode game_mode) {
    return OnSwitchedOn(toggle, [this, game_mode] {
      tableInfo.gameMode = game_mode;
      AskForBets();
    });
  };
  handlers.push_back(mode(ToggleClassic, records::GameMode::CLASSIC));
  // This toggle stands for QUICK. Elsewhere the mode is read back from ToggleClassic alone: on
  // means CLASSIC, off means QUICK, so a third mode would need those places changed too.
  handlers.push_back(mode(ToggleOneGoti, records::GameMode::QUICK));
  handlers.push_back(BtnCreate->OnClick.Subscribe([this] {
    PlayClick();
    CreatePvtTable();
  }));
}

// The join page is switched through its own InitDialog and HideDialog, not just shown and hidden,
// so each change of tab also attaches or drops the keypad handlers and empties the code.
void PrivateGameSettingsController::ShowJoinPage(bool join) {
  CreatePage->SetActive(!join);
  if (join) {
    JoinPrivateTableDialog->InitDialog();
  } else {
    JoinPrivateTableDialog->HideDialog();
  }
}

// The mode and the seats both go into the lobby name, so tableInfo must hold the new choice before
// this is called.
void PrivateGameSettingsController::AskForBets() {
  GetOnlineGameBetList(settings::BetListLobbyName(records::GameType::PRIVATE, tableInfo.gameMode, tableInfo.MaxPlayer));
}

void PrivateGameSettingsController::GetOnlineGameBetList(const std::string& lobbyName) {
  // With no connection object nothing is asked, and the chips stay as they are.
  if (Services().rpc == nullptr) return;
  records::OnlineGameBetReqModel request;
  request.UserId = strings::Trim(StoredProfile().UserId.value_or(""));
  request.Lobby = lobbyName;
  request.Players = 0;  // the seat count is part of the lobby's name
  // The answer may arrive after the dialog has been destroyed. alive_ dies with the dialog, so an
  // expired pointer tells the callback to leave this alone.
  std::weak_ptr<bool> alive = alive_;
  Services().rpc->GetOnlineGameBetlist(request, [this, alive](const std::vector<records::OnlineGameBetResModel>& list) {
    if (!alive.expired()) OnResponseGetOnlineGameBetlist(list);
  });
}

void PrivateGameSettingsController::OnResponseGetOnlineGameBetlist(std::vector<records::OnlineGameBetResModel> list) {
  populateList(PrivateStakes(std::move(list)));
}

void PrivateGameSettingsController::ClearList() {
  // The handlers go first, so nothing done to the chips below can run one of them and change the
  // chosen stake.
  chip_handlers_.clear();
  for (auto& chip : itemList) {
    // The group outlives these chips and serves the next list, so each chip leaves it before being
    // destroyed.
    chip->Chip().SetGroup(nullptr);
    chip->Chip().Destroy();
  }
  itemList.clear();
}

void PrivateGameSettingsController::populateList(const std::vector<std::int64_t>& betList) {
  ClearList();
  // The stake chosen stays when the seats or the mode change; its chip shows it again.
  bool stake_offered = false;
  // Counts visible chips only, so a stake of 0 takes no place in the grid and leaves no gap.
  int shown = 0;
  for (std::int64_t bet : betList) {
    // A list that arrives for a closed dialog leaves nothing behind for its next opening.
    if (!IsShown()) break;
    // The copy lives in the node tree under ContentPrivateGameBet. The item made from it only
    // keeps a reference, which is why ClearList has to destroy the node explicitly.
    auto* node = static_cast<engine::Toggle*>(engine::Node::Instantiate(ItemPrivateGameBetTemplate, *ContentPrivateGameBet));
    auto chip = std::make_unique<ItemPrivateGameBet>(*node);
    chip->SetData(bet);
    // The copy starts switched off, whatever the template shows, and before it joins the group or
    // has a handler.
    node->SetIsOnWithoutNotify(false);
    if (bet != 0) {
      // Three columns centred on x = 0. The first chip (shown = 0) sits at (-285, 0); the fifth
      // (shown = 4) has column 4 % 3 - 1 = 0 and row 4 / 3 = 1, so it sits at (0, 170).
      node->SetAnchoredPosition({(shown % kChipColumns - 1) * kChipStepX, (shown / kChipColumns) * kChipStepY});
      ++shown;
    }
    node->SetGroup(chip_group_);
    // Both sides are the same whole number cast to double, so comparing them exactly works. The
    // test for 0 matters because BetAmount is 0 while nothing is chosen, and a hidden chip would
    // otherwise count as the choice.
    if (bet != 0 && static_cast<double>(bet) == tableInfo.BetAmount) {
      node->SetIsOnWithoutNotify(true);
      stake_offered = true;
    }
    // The raw pointer stays valid when the unique_ptr moves into itemList, since the chip itself
    // does not move. It serves as the key of chip_handlers_ as well.
    ItemPrivateGameBet* item = chip.get();
    chip_handlers_[item] = node->OnValueChanged.Subscribe([this, item](bool on) {
      PlayClick();
      tableInfo.gameMode = ToggleClassic->IsOn() ? records::GameMode::CLASSIC : records::GameMode::QUICK;
      // The group switches the old chip off after the new one on: only the chip switched on counts.
      if (on) tableInfo.BetAmount = static_cast<double>(item->Bet());
    });
    itemList.push_back(std::move(chip));
  }
  // With 100 chosen and a new list of 10, 25 and 50, no chip stands for the stake any more. It
  // falls back to 0, and Create asks for a choice again.
  if (!stake_offered && !betList.empty() && IsShown()) tableInfo.BetAmount = 0;
}

std::vector<ItemPrivateGameBet*> PrivateGameSettingsController::ShownChips() const {
  std::vector<ItemPrivateGameBet*> chips;
  // Goes by each chip's own active flag, which SetData turns off for a stake of 0.
  for (const auto& chip : itemList)
    if (chip->Chip().ActiveSelf()) chips.push_back(chip.get());
  return chips;
}

void PrivateGameSettingsController::CreatePvtTable() {
  if (tableInfo.BetAmount == 0) return Services().Toast(shell::Tr("private.select_bet"));
  // A stake equal to the balance passes: 500 against 500 coins goes on, 500 against 499 is refused
  // before any request is sent.
  if (tableInfo.BetAmount > StoredProfile().Coins) return Services().Toast(shell::Tr("private.insufficient_coins"));
  if (Services().rpc == nullptr) return;
  records::CreatePvtTblReqModel request;
  request.UserId = strings::Trim(StoredProfile().UserId.value_or(""));
  request.Players = tableInfo.MaxPlayer;
  request.BetAmount = tableInfo.BetAmount;
  log::Info("private table: creating a table of {} seats at {}", request.Players, request.BetAmount);
  std::weak_ptr<bool> alive = alive_;
  // The request's own loader covers the wait; a refusal comes back as the server's toast and the
  // dialog stays, with nothing left over it.
  Services().rpc->CreatePvtTable(request, [this, alive](const records::CreatePvtTblResModel& created) {
    if (!alive.expired()) OnResponseCreatePvtTable(created);
  });
}

void PrivateGameSettingsController::OnResponseCreatePvtTable(const records::CreatePvtTblResModel& created) {
  const std::string code = created.TblId.value_or("");
  // A missing id and an empty one both end here. Nothing is stored and the dialog stays open, as
  // the game scene could not find a room without a name.
  if (code.empty()) {
    log::Error("private table: the server named no table");
    return Services().Toast(shell::Tr("private.not_created"));
  }
  tableInfo.gameMode = ToggleClassic->IsOn() ? records::GameMode::CLASSIC : records::GameMode::QUICK;
  // Seats, stake and mode stay as chosen; the server's code is added as the room's name.
  tableInfo = CreatedTable(tableInfo, code);
  Services().ShowLoader(shell::Tr("connection.connecting"));
  // Stored before the scene changes, because the game scene takes its table from there. If that
  // fails, the loader must come down again or it would stay over the open dialog.
  if (auto stored = shell::PreferenceManager::SetTableInfo(records::WriteMessage(tableInfo)); !stored) {
    log::Error("private table: the table could not be stored: {}", stored.error().message);
    Services().HideLoader();
    return Services().Toast(shell::Tr("settings.not_stored"));
  }
  log::Info("private table: table created");
  Services().LoadScene(settings::kGameScene);
}

void PrivateGameSettingsController::Back() {
  PlayClick();
  Services().HideDataLoader();
  // Hiding the join page here drops its keypad handlers and the typed code, even when Back is
  // pressed from that tab.
  JoinPrivateTableDialog->HideDialog();
  HideDialog();
}

}  // namespace ludo::lobby::privatetable
