/*
 * Parses a public lobby name into the terms of its table and refuses it at the first part that
 * does not fit. The stake is checked against both offered lists before PrizeOf works out the
 * payout. PawnsToWin reads its answer from the stored mode, with 4 for whatever is neither QUICK
 * nor TWOGOTI.
 */
#include "server/referee/TableTerms.h"

#include <algorithm>

#include "base/Strings.h"

namespace ludo::server {

int TableTerms::PawnsToWin() const {
  if (game_mode == "QUICK") return 1;
  if (game_mode == "TWOGOTI") return 2;
  return 4;
}

bool IsTableLobby(const std::string& lobby_name) {
  return lobby_name.rfind("ONLINE_", 0) == 0 || lobby_name.rfind("PRIVATE", 0) == 0;
}

std::int64_t PrizeOf(std::int64_t stake, int players, int house_percent) {
  // Multiplying first keeps the loss to one final division, which drops the fraction: a stake of 5
  // with 3 players and 10 percent gives 1350 / 100 = 13.
  return stake * players * (100 - house_percent) / 100;
}

Result<TableTerms> TermsOfPublicTable(const std::string& lobby_name, const TableSettings& tables) {
  const auto parts = strings::Split(lobby_name, '_');
  const auto refused = Fail("There is no table of that kind.");
  if (parts.size() != 4 || parts[0] != "ONLINE") return refused;
  TableTerms terms;
  terms.game_type = "ONLINE";
  terms.game_mode = parts[1];
  if (terms.game_mode != "CLASSIC" && terms.game_mode != "QUICK" && terms.game_mode != "TWOGOTI") return refused;
  if (parts[2].size() != 1 || parts[2][0] < '2' || parts[2][0] > '4') return refused;
  terms.players = parts[2][0] - '0';
  const std::string& stake = parts[3];
  // At most nine digits keep std::stoll in range, and refusing a leading zero leaves one spelling
  // per stake: "500" passes, "0500" does not.
  if (stake.empty() || stake.size() > 9 || !std::all_of(stake.begin(), stake.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      (stake.size() > 1 && stake[0] == '0'))
    return refused;
  terms.stake = std::stoll(stake);
  const auto& offered = tables.bet_amounts;
  if (terms.stake != 0 && std::find(offered.begin(), offered.end(), terms.stake) == offered.end() &&
      std::find(tables.gold_bet_amounts.begin(), tables.gold_bet_amounts.end(), terms.stake) == tables.gold_bet_amounts.end())
    return Fail("That stake is not offered.");
  terms.house_percent = tables.house_percent;
  terms.prize = PrizeOf(terms.stake, terms.players, tables.house_percent);
  terms.lobby_name = lobby_name;
  return terms;
}

}  // namespace ludo::server
