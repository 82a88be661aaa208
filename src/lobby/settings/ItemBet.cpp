/*
 * Writes one bet record into a row's three texts and its tint; the row must outlive this object,
 * which keeps only references and pointers into it.
 */
#include "lobby/settings/ItemBet.h"

#include "engine/Binder.h"
#include "lobby/settings/OnlineTableChoice.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::settings {

ItemBet::ItemBet(engine::Button& row)
    : TxtOnlinePlayers(engine::Binder(row).Bind<engine::Text>("TxtOnlinePlayers")),
      TxtWinAmount(engine::Binder(row).Bind<engine::Text>("TxtWinAmount")),
      TxtBetAmount(engine::Binder(row).Bind<engine::Text>("TxtBetAmount")),
      row_(row) {}

void ItemBet::SetData(const records::OnlineGameBetResModel& bet) {
  bet_ = bet;
  row_.SetActive(true);
  shell::SetTr(*TxtOnlinePlayers, "settings.players_online", bet.OnlinePlayer.value_or(""));
  // A zero stake shows "0" as the prize whatever WinAmt holds; a paid one without WinAmt shows an
  // empty prize.
  if (bet.BetAmt != 0) {
    shell::SetTr(*TxtBetAmount, "settings.entry", std::to_string(bet.BetAmt));
    TxtWinAmount->SetText(bet.WinAmt.value_or(""));
  } else {
    shell::SetTr(*TxtBetAmount, "settings.free");
    TxtWinAmount->SetText("0");
  }
  row_.SetTint(HasPlayersOnline(bet) ? ActiveColor : NormalColor);
}

}  // namespace ludo::lobby::settings
