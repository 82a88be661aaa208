#pragma once
// The pure steps of choosing an online table: the lobby name a bet list is asked for, the order
// the bets are listed in, whether the balance covers a bet, and the table description stored for
// the game scene once a bet is chosen.
#include <string>
#include <vector>

#include "records/LobbyRecords.h"
#include "records/TableRecords.h"

namespace ludo::lobby::settings {

// "ONLINE_CLASSIC_2": game type, game mode and player count.
std::string BetListLobbyName(records::GameType type, records::GameMode mode, int players);

// By entry fee, lowest first; bets of one fee keep the server's order.
std::vector<records::OnlineGameBetResModel> SortedBets(std::vector<records::OnlineGameBetResModel> bets);

// A free bet is always affordable.
bool CanAfford(double coins, const records::OnlineGameBetResModel& bet);

// What a new opening starts from: an online table of two, yellow, no stake yet.
records::TableInfoModel NewOnlineTable(records::GameMode mode);

// The table taken at `bet`: lobby "ONLINE_QUICK_3_25", room "ONLINE_QUICK_25" (the player count
// is not part of the room's name), a public table that searches for players.
records::TableInfoModel TableAtBet(records::TableInfoModel table, records::GameMode mode,
                                   const records::OnlineGameBetResModel& bet);

// Whether anybody plays at the bet's stake now (a count that is not a whole number: nobody).
bool HasPlayersOnline(const records::OnlineGameBetResModel& bet);

}  // namespace ludo::lobby::settings
