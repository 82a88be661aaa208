#pragma once
// What a table is, as the server decides it: the kind, mode, seats, stake and prize come from the
// lobby name the player joined and the server's settings, never from what a client says.
#include <cstdint>
#include <string>

#include "base/Result.h"
#include "server/Settings.h"

namespace ludo::server {

struct TableTerms {
  std::string game_type = "ONLINE";  // "ONLINE" or "PRIVATE"
  std::string game_mode = "CLASSIC";  // "CLASSIC", "QUICK" or "TWOGOTI"
  int players = 2;
  std::int64_t stake = 0;  // coins each seat pays (0: a free table)
  std::int64_t prize = 0;  // coins the winner is paid
  int house_percent = 10;
  bool is_public = true;
  std::string room_code;  // private tables: the code players type
  std::string lobby_id, room_id, lobby_name, room_name;

  // Pawns a player needs in the win box to win: 4, or 1 (QUICK), or 2 (TWOGOTI).
  int PawnsToWin() const;
};

// Whether a lobby belongs to the tables (and so to the referee): "ONLINE_..." or "PRIVATE...".
bool IsTableLobby(const std::string& lobby_name);

// "ONLINE_<MODE>_<players>_<stake>": the terms of a public table; the stake must be one the
// server offers (or 0, a free table).
Result<TableTerms> TermsOfPublicTable(const std::string& lobby_name, const TableSettings& tables);

// stake × seats less the house's share.
std::int64_t PrizeOf(std::int64_t stake, int players, int house_percent);

}  // namespace ludo::server
