#pragma once
// The private table dialog: its create page (seats, mode and the stake chips the server offers
// for PRIVATE_<MODE>_<seats>) and, under the other tab, the join page. Create checks the stake
// against the stored balance, asks the server for a table ("createpvttable") and stores the
// table named by its code for the game scene, which makes the room and shows the code.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Toggle.h"
#include "lobby/private/ItemPrivateGameBet.h"
#include "lobby/private/JoinPrivateTableDialogController.h"
#include "lobby/settings/SettingsDialog.h"
#include "records/LobbyRecords.h"
#include "records/TableRecords.h"

namespace ludo::lobby::privatetable {

class PrivateGameSettingsController : public settings::SettingsDialog {
 public:
  static constexpr const char* kLayout = "lobby/private/PrivateGameSettings";
  static constexpr int kChipColumns = 3;
  static constexpr float kChipStepX = 285;
  static constexpr float kChipStepY = 170;

  PrivateGameSettingsController(engine::NodePtr root, engine::Node& parent, settings::SettingsServices services);
  ~PrivateGameSettingsController() override;

  void InitDialog() override;
  // The toggles as a new opening shows them (create page, two seats, classic), set without
  // reacting; then the stake list of PRIVATE_CLASSIC_2.
  void ResetFields();
  void GetOnlineGameBetList(const std::string& lobbyName);
  void OnResponseGetOnlineGameBetlist(std::vector<records::OnlineGameBetResModel> list);
  void populateList(const std::vector<std::int64_t>& betList);
  void CreatePvtTable();
  void OnResponseCreatePvtTable(const records::CreatePvtTblResModel& created);

  // The chips shown now, in order.
  std::vector<ItemPrivateGameBet*> ShownChips() const;
  JoinPrivateTableDialogController& JoinPage() { return *JoinPrivateTableDialog; }

  records::TableInfoModel tableInfo;
  engine::Toggle* ToggleCreatePrivateGame;
  engine::Toggle* ToggleJoinPrivateGame;
  engine::Toggle* ToggleTwoPlayers;
  engine::Toggle* ToggleThreePlayers;
  engine::Toggle* ToggleFourPlayers;
  engine::Toggle* ToggleClassic;
  engine::Toggle* ToggleOneGoti;
  engine::Node* ContentPrivateGameBet;
  engine::Toggle& ItemPrivateGameBetTemplate;
  engine::Node* CreatePage;
  engine::Button* BtnCreate;
  engine::Button* BtnBack;
  std::unique_ptr<JoinPrivateTableDialogController> JoinPrivateTableDialog;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;
  void OnBack() override { Back(); }

 private:
  void Back();
  void AskForBets();
  void ShowJoinPage(bool join);
  void ClearList();

  std::vector<std::unique_ptr<ItemPrivateGameBet>> itemList;
  std::map<ItemPrivateGameBet*, engine::Subscription> chip_handlers_;
  std::shared_ptr<engine::ToggleGroup> chip_group_ = std::make_shared<engine::ToggleGroup>();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Reads the dialog's layout; a missing or broken file stops the screen loudly.
engine::NodePtr LoadPrivateLayout(const engine::LayoutLoader& layouts);

}  // namespace ludo::lobby::privatetable
