/*
 * Holds the rules for online tables as functions without state: their results depend on the
 * arguments alone, so they can be called in any order and without a screen. The names are joined
 * from the enums' texts, and the name a bet list is asked for is the table's lobby name without
 * the stake.
 */
#include "lobby/settings/OnlineTableChoice.h"

#include <algorithm>
#include <charconv>

#include "base/Strings.h"
#include "records/Describe.h"

namespace ludo::lobby::settings {
namespace {

std::string Name(records::GameType type) { return std::string(records::EnumName(type)); }
std::string Name(records::GameMode mode) { return std::string(records::EnumName(mode)); }

// The count of players online; a text that is not a whole number counts as nobody.
long long OnlineCount(const std::string& text) {
  const std::string trimmed = strings::Trim(text);
  long long count = 0;
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), count);
  // Both tests are needed: "12a" parses as 12 but stops before the end, while an empty text or a
  // number too large for `long long` sets the error. All three count as 0.
  if (error != std::errc{} || end != trimmed.data() + trimmed.size()) return 0;
  return count;
}

}  // namespace

std::string BetListLobbyName(records::GameType type, records::GameMode mode, int players) {
  return Name(type) + "_" + Name(mode) + "_" + std::to_string(players);
}

std::vector<records::OnlineGameBetResModel> SortedBets(std::vector<records::OnlineGameBetResModel> bets) {
  std::stable_sort(bets.begin(), bets.end(), [](const auto& a, const auto& b) { return a.BetAmt < b.BetAmt; });
  return bets;
}

bool CanAfford(double coins, const records::OnlineGameBetResModel& bet) {
  // The first test lets a free bet through even if the balance is below zero.
  return bet.BetAmt == 0 || coins >= static_cast<double>(bet.BetAmt);
}

records::TableInfoModel NewOnlineTable(records::GameMode mode) {
  records::TableInfoModel table;
  table.gameType = records::GameType::ONLINE;
  table.gameMode = mode;
  table.BetAmount = 0;
  table.pinColor = records::PinColor::yellow;
  table.MaxPlayer = 2;
  return table;
}

records::TableInfoModel TableAtBet(records::TableInfoModel table, records::GameMode mode,
                                   const records::OnlineGameBetResModel& bet) {
  table.BetAmount = static_cast<double>(bet.BetAmt);
  table.gameMode = mode;
  // Taken from the whole-number amount and not from `BetAmount`, a double that `to_string` would
  // write as "25.000000".
  const std::string stake = std::to_string(bet.BetAmt);
  // Built after the mode is assigned, since the name must carry the new mode.
  const std::string kind = Name(table.gameType) + "_" + Name(table.gameMode);
  table.LobbyName = kind + "_" + std::to_string(table.MaxPlayer) + "_" + stake;
  table.RoomName = kind + "_" + stake;
  table.IsSearchingEnable = true;
  return table;
}

bool HasPlayersOnline(const records::OnlineGameBetResModel& bet) {
  return OnlineCount(bet.OnlinePlayer.value_or("")) > 0;
}

}  // namespace ludo::lobby::settings
