#pragma once
// A player's statistics as the player card at the table shows them (the seat data's `HudData`):
// earnings, games won, win rate, and wins at two-player, four-player and private tables, all
// counted from the results of finished games. Portable SQL through `Sql`, on the database thread.
#include <string>

#include "base/Result.h"
#include "records/UserRecords.h"
#include "server/store/Sql.h"

namespace ludo::server {

// A first place counts as a game won; earnings are the prizes in rupees.
Result<records::HudDataModel> PlayerStatsOf(Sql& sql, const std::string& user_id);

}  // namespace ludo::server
