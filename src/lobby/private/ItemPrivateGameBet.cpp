/*
 * Fills one stake chip: the amount text is bound once, and each new stake updates the number, the
 * text and the visibility together.
 */
#include "lobby/private/ItemPrivateGameBet.h"

#include "engine/Binder.h"

namespace ludo::lobby::privatetable {

ItemPrivateGameBet::ItemPrivateGameBet(engine::Toggle& chip)
    : TxtBetAmount(engine::Binder(chip).Bind<engine::Text>("TxtBetAmount")), chip_(chip) {}

void ItemPrivateGameBet::SetData(std::int64_t bet) {
  bet_ = bet;
  TxtBetAmount->SetText(std::to_string(bet));
  chip_.SetActive(bet != 0);
}

}  // namespace ludo::lobby::privatetable
