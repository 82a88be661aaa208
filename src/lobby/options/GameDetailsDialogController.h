#pragma once
// The player's past wins of one kind (two players, four players, private tables), as the server
// lists them: date, entry, rank and prize. Opened from the profile. Rows change only when an
// answer arrives, so a refused request leaves the rows shown before.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "lobby/options/OptionsServices.h"
#include "lobby/options/SlideDialog.h"
#include "records/Enums.h"
#include "records/LobbyRecords.h"

namespace ludo::lobby::options {

// One row: the texts as the server sent them.
class ItemGameDetail {
 public:
  explicit ItemGameDetail(engine::Node& row);
  void SetData(const records::GameDetails& details);

  engine::Text* TxtDate;
  engine::Text* TxtGameBet;
  engine::Text* TxtWinRank;
  engine::Text* TxtWinAmount;
};

class GameDetailsDialogController : public SlideDialog {
 public:
  static constexpr const char* kLayout = "lobby/options/GameDetails";

  GameDetailsDialogController(engine::NodePtr root, engine::Node& parent, OptionsServices services);
  ~GameDetailsDialogController() override;

  // By name: the two-player wins.
  void InitDialog() override { InitDialog(records::GameWinType::TWO_PLAYER); }
  void InitDialog(records::GameWinType type);
  void OnResponseGetGameWinDetails(std::vector<records::GameDetails> list);

  engine::Text* TxtTitle;
  engine::Text* TxtEmpty;  // over an answered list without rows
  engine::ListView* ItemList;
  engine::Node& itemGameDetail;  // the row template
  engine::Button* BtnClose;
  engine::Button* BtnOff;

  std::vector<records::GameDetails> gameDetailList;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;
  void Closed() override { services_.common.HideDataLoader(); }

 private:
  void BindRow(engine::Node& row, int index);

  OptionsServices services_;
  std::unordered_map<engine::Node*, std::unique_ptr<ItemGameDetail>> rows_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::lobby::options
