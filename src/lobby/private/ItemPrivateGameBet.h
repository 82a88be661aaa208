#pragma once
// One stake chip of the private table's create page: the amount as a whole number, and a toggle
// in the page's exclusive group. A stake of 0 shows no chip: a private table is never free.
#include <cstdint>

#include "engine/Text.h"
#include "engine/Toggle.h"

namespace ludo::lobby::privatetable {

class ItemPrivateGameBet {
 public:
  // Binds the chip's amount ("TxtBetAmount").
  explicit ItemPrivateGameBet(engine::Toggle& chip);

  void SetData(std::int64_t bet);
  std::int64_t Bet() const { return bet_; }
  engine::Toggle& Chip() const { return chip_; }

  engine::Text* TxtBetAmount;

 private:
  engine::Toggle& chip_;
  std::int64_t bet_ = 0;
};

}  // namespace ludo::lobby::privatetable
