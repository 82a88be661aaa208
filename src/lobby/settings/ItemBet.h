#pragma once
// One row of the bet list: players at that stake, the entry fee (or "Free") and the prize; the
// row is lit while somebody plays at that stake. Tapping it reports the bet it shows.
#include <functional>

#include "engine/Button.h"
#include "engine/DrawList.h"
#include "engine/Text.h"
#include "records/LobbyRecords.h"

namespace ludo::lobby::settings {

class ItemBet {
 public:
  // Binds the row's parts ("TxtOnlinePlayers", "TxtWinAmount", "TxtBetAmount").
  explicit ItemBet(engine::Button& row);

  void SetData(const records::OnlineGameBetResModel& bet);
  const records::OnlineGameBetResModel& Bet() const { return bet_; }
  engine::Button& Row() const { return row_; }

  engine::Text* TxtOnlinePlayers;
  engine::Text* TxtWinAmount;
  engine::Text* TxtBetAmount;
  engine::Color ActiveColor = engine::Color::FromHex("#B9F2C6");
  engine::Color NormalColor = engine::Color::FromHex("#FFFFFF");

 private:
  engine::Button& row_;
  records::OnlineGameBetResModel bet_;
};

}  // namespace ludo::lobby::settings
