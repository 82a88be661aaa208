#pragma once
// Choosing a public online table: the player count, the mode (classic or one pawn), the pawn
// colour and the bet. The bet list comes from the server for the lobby chosen; a bet the balance
// covers stores the table for the game scene, which finds the players. One class serves the
// lobby's online button (starting on classic) and its one-pawn button (starting on quick).
#include <map>
#include <memory>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/ListView.h"
#include "engine/Toggle.h"
#include "lobby/settings/ItemBet.h"
#include "lobby/settings/SettingsDialog.h"
#include "records/LobbyRecords.h"
#include "records/TableRecords.h"

namespace ludo::lobby::settings {

class OnlineGameSettingsController : public SettingsDialog {
 public:
  static constexpr const char* kLayout = "OnlineGameSettings";
  // How long after opening the advertisement is fetched.
  static constexpr double kAdDelay = 0.1;
  // Without an advertisement the list takes its place too.
  static constexpr float kAdRoom = 190;

  OnlineGameSettingsController(engine::NodePtr root, engine::Node& parent, SettingsServices services,
                               records::GameMode starting_mode);
  ~OnlineGameSettingsController() override;

  void InitDialog() override;
  // The toggles as a new opening shows them, set without reacting; then the first bet list.
  void ResetFields();
  void ShowAd();
  void GetOnlineGameBetList(const std::string& lobbyName);
  void OnResponseGetOnlineGameBetlist(std::vector<records::OnlineGameBetResModel> list);
  void populateList(const std::vector<records::OnlineGameBetResModel>& list);
  void ClearList();
  // A tap on a bet row.
  void ChooseBet(const records::OnlineGameBetResModel& bet);

  // The rows shown now, in list order (a row scrolled out of view is null).
  size_t ShownBetCount() const { return itemList.size(); }
  ItemBet* ShownRow(size_t index);

  records::GameMode StartingMode() const { return starting_mode_; }

  records::TableInfoModel tableInfo;
  std::vector<records::OnlineGameBetResModel> LocalBetList;
  std::vector<records::OnlineGameBetResModel> itemList;  // what the rows show
  engine::ListView* ContentBet;
  engine::Button& ItemBetTemplate;
  engine::Toggle* ToggleTwoPlayers;
  engine::Toggle* ToggleThreePlayers;
  engine::Toggle* ToggleFourPlayers;
  engine::Toggle* ToggleClassic;
  engine::Toggle* ToggleOneGoti;
  engine::Toggle* ToggleRed;
  engine::Toggle* ToggleGreen;
  engine::Toggle* ToggleBlue;
  engine::Toggle* ToggleYellow;
  engine::Image* ImgAdvertisement;
  engine::Button* BtnBack;
  engine::Text* TxtTitle;
  engine::Text* TxtNoBets;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;
  void OnBack() override { Back(); }

 private:
  void Back();
  // The player count of the toggle that is on, or 0.
  int ChosenPlayers() const;
  void AskForBets();
  void BindRow(engine::Node& node, int index);

  records::GameMode starting_mode_;
  bool ad_loaded_ = false;
  float list_height_ = 0;  // the list's height beside the advertisement, as laid out
  bool answered_ = false;  // a bet list answer came since the last request
  std::map<engine::Node*, std::unique_ptr<ItemBet>> rows_;
  std::map<engine::Node*, engine::Subscription> row_clicks_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::lobby::settings
