/*
 * Turns a user's rows in `game_results` into the text fields of the player card, using one
 * aggregate query and no writes.
 */
#include "server/referee/PlayerStats.h"

#include "server/services/Money.h"

namespace ludo::server {

// A failed query is passed on as the error. Two wins in three games give (400 + 3) / 6 = 67
// percent; with no games the rate is 0, which avoids a division by zero.
Result<records::HudDataModel> PlayerStatsOf(Sql& sql, const std::string& user_id) {
  // SUM over no rows is NULL, so COALESCE gives a user without results zeros. The columns are read
  // below by position.
  auto rows = sql.Query(
      "SELECT COUNT(*), COALESCE(SUM(win_paise), 0), "
      "COALESCE(SUM(CASE WHEN win_rank = 1 THEN 1 ELSE 0 END), 0), "
      "COALESCE(SUM(CASE WHEN win_rank = 1 AND win_type = 'TWO_PLAYER' THEN 1 ELSE 0 END), 0), "
      "COALESCE(SUM(CASE WHEN win_rank = 1 AND win_type = 'FOUR_PLAYER' THEN 1 ELSE 0 END), 0), "
      "COALESCE(SUM(CASE WHEN win_rank = 1 AND win_type = 'PRIVATE' THEN 1 ELSE 0 END), 0) "
      "FROM game_results WHERE user_id = ?",
      {user_id});
  if (!rows) return rows.error();
  records::HudDataModel hud;
  std::int64_t games = 0, earned = 0, won = 0, two = 0, four = 0, pvt = 0;
  if (!rows->empty()) {
    const auto& row = rows->front();
    games = row.Int(0);
    earned = row.Int(1);
    won = row.Int(2);
    two = row.Int(3);
    four = row.Int(4);
    pvt = row.Int(5);
  }
  hud.Earnings = FormatRupees(earned);
  hud.GWon = std::to_string(won);
  // Whole percent, rounded half up.
  hud.WinR = std::to_string(games > 0 ? (won * 200 + games) / (games * 2) : 0);
  hud.TwoPWin = std::to_string(two);
  hud.FourPWin = std::to_string(four);
  hud.PvtTblWin = std::to_string(pvt);
  return hud;
}

}  // namespace ludo::server
