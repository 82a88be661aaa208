/*
 * Computes plain values and touches no screen, network or store. Each function returns its result
 * and leaves the caller's own data as it was, so a caller has to assign the result to keep it.
 */
#include "lobby/private/PrivateTableChoice.h"

#include <algorithm>

namespace ludo::lobby::privatetable {

records::TableInfoModel NewPrivateTable() {
  records::TableInfoModel table;
  table.gameType = records::GameType::PRIVATE;
  table.gameMode = records::GameMode::CLASSIC;
  table.pinColor = records::PinColor::red;
  table.BetAmount = 0;
  table.MaxPlayer = 2;
  return table;
}

std::vector<std::int64_t> PrivateStakes(std::vector<records::OnlineGameBetResModel> list) {
  // Works on its own copy of the list. Equal stakes and a stake of 0 are kept; hiding the 0 is
  // left to the chip.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.BetAmt < b.BetAmt; });
  std::vector<std::int64_t> stakes;
  stakes.reserve(list.size());
  for (const auto& bet : list) stakes.push_back(bet.BetAmt);
  return stakes;
}

std::string AppendDigit(const std::string& code, char digit) {
  // A character that is no digit, or an eleventh digit, gives the code back unchanged.
  if (digit < '0' || digit > '9' || code.size() >= kRoomCodeDigits) return code;
  return code + digit;
}

std::string DropLastDigit(const std::string& code) {
  return code.empty() ? code : code.substr(0, code.size() - 1);
}

records::TableInfoModel CreatedTable(records::TableInfoModel table, const std::string& tableId) {
  table.gameType = records::GameType::PRIVATE;
  table.LobbyName = kPrivateLobby;
  table.RoomName = tableId;
  table.IsJoinRoom = false;
  table.IsSearchingEnable = false;
  return table;
}

records::TableInfoModel JoinedTable(records::TableInfoModel table, const std::string& code) {
  table.gameType = records::GameType::PRIVATE;
  // Ids left from another table are cleared, so the room is identified by its name alone.
  table.LobbyId = std::nullopt;
  table.RoomId = std::nullopt;
  table.RoomName = code;
  table.IsJoinRoom = true;
  table.LobbyName = kPrivateLobby;
  table.MaxPlayer = 0;
  table.BetAmount = 0;
  table.IsSearchingEnable = false;
  return table;
}

}  // namespace ludo::lobby::privatetable
