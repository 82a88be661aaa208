#pragma once
// The table description and seats of a game on the phone, as the computer-game and pass-and-play
// settings store them before the game scene opens.
#include <optional>
#include <string>
#include <vector>

#include "records/PlayerRecords.h"
#include "records/TableRecords.h"

namespace ludo::table {

// Against the computer: yellow unless a colour is chosen; 2 or 4 players.
records::TableInfoModel ComputerGameTable(int players, std::optional<records::PinColor> color = std::nullopt);
// Pass-and-play: red; 2 or 4 players.
records::TableInfoModel OfflineGameTable(int players);

// "You" at position 0 and "Computer" at 2, or "Computer 1".."Computer 3" at 1..3.
std::vector<records::LPlayerData> ComputerGameSeats(int players, const std::string& userId);
// The typed names in seat order (red, then green/yellow/blue as seated); an empty or blank name
// becomes "Player1", "Player2" ... by seat.
std::vector<records::LPlayerData> OfflineGameSeats(int players, const std::string& userId,
                                                   const std::vector<std::string>& names);

}  // namespace ludo::table
