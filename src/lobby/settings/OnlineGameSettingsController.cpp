/*
 * Runs the online table screen: the toggles fill in `tableInfo`, and a change of player count or
 * mode asks the server for the bets of that lobby. The answer is sorted into `LocalBetList`,
 * copied to `itemList` while the list is on screen, and drawn through `BindRow`. A tap on a row
 * ends in `ChooseBet`, which checks the balance, stores the finished table and only then loads the
 * game scene. `InitDialog` must run at each opening, because it rebuilds the table, resets the
 * toggles and schedules the advertisement.
 */
#include "lobby/settings/OnlineGameSettingsController.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/Scheduler.h"
#include "lobby/settings/OnlineTableChoice.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::settings {
namespace {

// A read that fails is logged, while a profile that was never stored passes silently. Both give an
// empty model, so callers need no error path: the user id falls back to an empty text.
records::UserProfileModel StoredProfile() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  if (!profile) log::Warn("online settings: the stored profile is unreadable: {}", profile.error().message);
  return profile && *profile ? **profile : records::UserProfileModel{};
}

}  // namespace

OnlineGameSettingsController::OnlineGameSettingsController(engine::NodePtr root, engine::Node& parent,
                                                           SettingsServices services, records::GameMode starting_mode)
    : SettingsDialog(std::move(root), parent, std::move(services)),
      ContentBet(Bind().Bind<engine::ListView>("ContentBet")),
      ItemBetTemplate(Bind().BindTemplate<engine::Button>("ItemBet")),
      ToggleTwoPlayers(Bind().Bind<engine::Toggle>("ToggleTwoPlayers")),
      ToggleThreePlayers(Bind().Bind<engine::Toggle>("ToggleThreePlayers")),
      ToggleFourPlayers(Bind().Bind<engine::Toggle>("ToggleFourPlayers")),
      ToggleClassic(Bind().Bind<engine::Toggle>("ToggleClassic")),
      ToggleOneGoti(Bind().Bind<engine::Toggle>("ToggleOneGoti")),
      ToggleRed(Bind().Bind<engine::Toggle>("ToggleRed")),
      ToggleGreen(Bind().Bind<engine::Toggle>("ToggleGreen")),
      ToggleBlue(Bind().Bind<engine::Toggle>("ToggleBlue")),
      ToggleYellow(Bind().Bind<engine::Toggle>("ToggleYellow")),
      ImgAdvertisement(Bind().Bind<engine::Image>("ImgAdvertisement")),
      BtnBack(Bind().Bind<engine::Button>("BtnBack")),
      TxtTitle(Bind().Bind<engine::Text>("TxtTitle")),
      TxtNoBets(Bind().Bind<engine::Text>("TxtNoBets")),
      starting_mode_(starting_mode) {
  ContentBet->SetRowTemplate(ItemBetTemplate.Name());
  ContentBet->SetRowHeight(ItemBetTemplate.SizeDelta().y);
  // The binder captures `this`, and the row height comes from the template, so the template must
  // be bound before these lines run.
  ContentBet->SetRowBinder([this](engine::Node& row, int index) { BindRow(row, index); });
  if (starting_mode == records::GameMode::CLASSIC) {
    shell::SetTr(*TxtTitle, "settings.online_title");
  } else {
    shell::SetTr(*TxtTitle, "settings.one_goti_title");
  }
  // The height is noted before the list grows, because `ShowAd` computes both of its sizes from
  // it. The screen then starts in its state without an advertisement: image hidden, list taller by
  // `kAdRoom`.
  list_height_ = ContentBet->SizeDelta().y;
  ImgAdvertisement->SetActive(false);
  ContentBet->SetSizeDelta({ContentBet->SizeDelta().x, list_height_ + kAdRoom});
  TxtNoBets->SetActive(false);
}

OnlineGameSettingsController::~OnlineGameSettingsController() {
  // A pending `ShowAd` call captures `this` and must not run once the controller is gone.
  if (Services().scheduler != nullptr) Services().scheduler->CancelAll(this);
}

void OnlineGameSettingsController::InitDialog() {
  tableInfo = NewOnlineTable(starting_mode_);
  // The colour shown chosen is the colour played: the toggles keep their places between openings.
  tableInfo.pinColor = ShownColour(ToggleRed, ToggleGreen, ToggleBlue, tableInfo.pinColor);
  // Set before the handlers are attached, so the toggles' switching asks for nothing.
  Root().SetActive(false);
  ResetFields();
  Open();
  if (Services().scheduler != nullptr) {
    // Reopening within the delay would otherwise leave two calls waiting, and the first would come
    // too early for the new opening.
    Services().scheduler->CancelInvoke(this, "ShowAd");
    Services().scheduler->Invoke(this, "ShowAd", kAdDelay, [this] { ShowAd(); });
  } else {
    ShowAd();
  }
}

void OnlineGameSettingsController::ResetFields() {
  const bool classic = starting_mode_ == records::GameMode::CLASSIC;
  ToggleClassic->SetIsOnWithoutNotify(classic);
  ToggleOneGoti->SetIsOnWithoutNotify(!classic);
  ToggleFourPlayers->SetIsOnWithoutNotify(false);
  ToggleThreePlayers->SetIsOnWithoutNotify(false);
  ToggleTwoPlayers->SetIsOnWithoutNotify(true);
  // The toggles above were set without notifying, so their handlers did not store the count. It
  // has to be in place before `AskForBets`, which builds the lobby name from it.
  tableInfo.MaxPlayer = 2;
  AskForBets();
}

void OnlineGameSettingsController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnBack->OnClick.Subscribe([this] { Back(); }));
  auto players = [this](engine::Toggle* toggle, int count) {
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
      // The new mode is kept even when no player toggle is on, but then there is no lobby to ask
      // for and the request is skipped. Otherwise the count is read back from the toggles, so a
      // switch to one pawn with three players on asks for "ONLINE_QUICK_3".
      const int count = ChosenPlayers();
      if (count == 0) return;
      tableInfo.MaxPlayer = count;
      AskForBets();
    });
  };
  handlers.push_back(mode(ToggleClassic, records::GameMode::CLASSIC));
  handlers.push_back(mode(ToggleOneGoti, records::GameMode::QUICK));
  // The colour handlers hold a reference to `tableInfo.pinColor`. It stays valid when `tableInfo`
  // is assigned as a whole, since the member itself does not move.
  AttachColourToggles(handlers, tableInfo.pinColor, ToggleRed, ToggleGreen, ToggleBlue, ToggleYellow);
}

int OnlineGameSettingsController::ChosenPlayers() const {
  if (ToggleTwoPlayers->IsOn()) return 2;
  if (ToggleThreePlayers->IsOn()) return 3;
  if (ToggleFourPlayers->IsOn()) return 4;
  return 0;
}

void OnlineGameSettingsController::AskForBets() {
  GetOnlineGameBetList(BetListLobbyName(tableInfo.gameType, tableInfo.gameMode, tableInfo.MaxPlayer));
}

void OnlineGameSettingsController::GetOnlineGameBetList(const std::string& lobbyName) {
  // Cleared before the request, so that an empty list is not reported as "no bets" while the
  // answer is still awaited. Without an rpc service it stays false and the label stays hidden.
  answered_ = false;
  TxtNoBets->SetActive(false);
  if (Services().rpc == nullptr) return;
  records::OnlineGameBetReqModel request;
  request.UserId = strings::Trim(StoredProfile().UserId.value_or(""));
  request.Lobby = lobbyName;
  request.Players = tableInfo.MaxPlayer;
  // The answer may arrive after this controller is destroyed. `alive_` dies with it, so an expired
  // weak pointer tells the callback not to touch `this`.
  std::weak_ptr<bool> alive = alive_;
  Services().rpc->GetOnlineGameBetlist(request, [this, alive](const std::vector<records::OnlineGameBetResModel>& list) {
    if (!alive.expired()) OnResponseGetOnlineGameBetlist(list);
  });
}

void OnlineGameSettingsController::OnResponseGetOnlineGameBetlist(std::vector<records::OnlineGameBetResModel> list) {
  LocalBetList = SortedBets(std::move(list));
  answered_ = true;
  populateList(LocalBetList);
}

void OnlineGameSettingsController::populateList(const std::vector<records::OnlineGameBetResModel>& list) {
  // Clearing comes first, so a list that is off screen ends up with no rows. It also means `list`
  // must not be `itemList` itself, which would be emptied before the copy.
  ClearList();
  // An answer for a screen that has gone leaves nothing behind for its next opening.
  if (ContentBet->ActiveInHierarchy()) itemList = list;
  ContentBet->SetScrollOffset(0);
  ContentBet->SetRowCount(static_cast<int>(itemList.size()));
  ContentBet->Refresh();
  TxtNoBets->SetActive(answered_ && itemList.empty() && ContentBet->ActiveInHierarchy());
}

void OnlineGameSettingsController::ClearList() {
  itemList.clear();
  ContentBet->SetRowCount(0);
}

// A row node can be bound again for another index, so its `ItemBet` and click subscription are
// made once per node and kept in maps keyed by the node. Later bindings only replace the data.
void OnlineGameSettingsController::BindRow(engine::Node& node, int index) {
  if (index < 0 || index >= static_cast<int>(itemList.size())) return;
  auto& row = rows_[&node];
  if (!row) {
    auto* button = dynamic_cast<engine::Button*>(&node);
    if (button == nullptr) return;
    row = std::make_unique<ItemBet>(*button);
    ItemBet* item = row.get();
    // The handler asks the item for its bet at the moment of the tap, not at binding, so a reused
    // row gives the bet it shows now. The captured pointer stays good because the map owns the
    // item through a `unique_ptr`.
    row_clicks_[&node] = button->OnClick.Subscribe([this, item] {
      if (IsShown()) ChooseBet(item->Bet());
    });
  }
  row->SetData(itemList[static_cast<size_t>(index)]);
}

ItemBet* OnlineGameSettingsController::ShownRow(size_t index) {
  engine::Node* node = ContentBet->RowFor(static_cast<int>(index));
  // A node without an entry, including a null one for a row out of view, gives null.
  auto it = rows_.find(node);
  return it == rows_.end() ? nullptr : it->second.get();
}

void OnlineGameSettingsController::ChooseBet(const records::OnlineGameBetResModel& bet) {
  PlayClick();
  // The profile is read afresh at each tap, so the check uses the balance stored now and not the
  // one at opening.
  if (!CanAfford(StoredProfile().Coins, bet)) return Services().Toast(shell::Tr("settings.insufficient_coins"));
  Services().ShowLoader(shell::Tr("connection.connecting"));
  const auto mode = ToggleClassic->IsOn() ? records::GameMode::CLASSIC : records::GameMode::QUICK;
  // Works on the table built so far, keeping its colour and player count, and adds the mode, stake
  // and names.
  tableInfo = TableAtBet(tableInfo, mode, bet);
  if (auto stored = shell::PreferenceManager::SetTableInfo(records::WriteMessage(tableInfo)); !stored) {
    // The game scene would read an older table: the player stays here instead.
    log::Error("online settings: the table could not be stored: {}", stored.error().message);
    Services().HideLoader();
    return Services().Toast(shell::Tr("settings.not_stored"));
  }
  log::Info("online settings: table {} chosen", tableInfo.LobbyName.value_or(""));
  Services().LoadScene(kGameScene);
}

void OnlineGameSettingsController::ShowAd() {
  auto ad = shell::PreferenceManager::GetAdData();
  const std::string url = ad ? strings::Trim(ad->AdUrl.value_or("")) : std::string();
  if (!url.empty()) {
    ImgAdvertisement->SetActive(true);
    ad_loaded_ = true;
    if (Services().show_picture) Services().show_picture(url, *ImgAdvertisement);
  }
  ImgAdvertisement->SetActive(ad_loaded_);
  // Sized from the laid-out height and not the current one, so repeated calls do not add up: a
  // layout height of 600 gives 600 beside a picture and 790 without. `ad_loaded_` is not reset, so
  // a later opening with no new address keeps the picture and the shorter list.
  ContentBet->SetSizeDelta({ContentBet->SizeDelta().x, ad_loaded_ ? list_height_ : list_height_ + kAdRoom});
  // The stored address is used up here, whether or not it held anything.
  shell::PreferenceManager::ClearAdData();
}

void OnlineGameSettingsController::Back() {
  PlayClick();
  Services().HideDataLoader();
  // The lobby's player counts may have changed while the player was choosing.
  if (Services().rpc != nullptr) Services().rpc->GetOnlinePlayers();
  HideDialog();
}

}  // namespace ludo::lobby::settings
