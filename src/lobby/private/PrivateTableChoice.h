#pragma once
// The pure steps of a private table: the table a new opening starts from, the stakes a chip list
// shows, the room code typed on the keypad, and the tables stored for the game scene once a table
// is created or a code is to be joined.
#include <cstdint>
#include <string>
#include <vector>

#include "records/LobbyRecords.h"
#include "records/TableRecords.h"

namespace ludo::lobby::privatetable {

inline constexpr const char* kPrivateLobby = "PRIVATE";
inline constexpr std::size_t kRoomCodeDigits = 10;  // the server's codes are at most this long

// Private, classic, red, two seats, no stake yet.
records::TableInfoModel NewPrivateTable();

// The stakes of the list, lowest first, as the chips show them.
std::vector<std::int64_t> PrivateStakes(std::vector<records::OnlineGameBetResModel> list);

// The code with `digit` ('0'..'9') added, unless it has all its digits already.
std::string AppendDigit(const std::string& code, char digit);
// The code without its last digit ("" stays "").
std::string DropLastDigit(const std::string& code);

// The table the creator goes to: named by the code the server issued; the room is made there.
records::TableInfoModel CreatedTable(records::TableInfoModel table, const std::string& tableId);
// The table a friend goes to: the room of that code, joined by name (seats and stake are the room's).
records::TableInfoModel JoinedTable(records::TableInfoModel table, const std::string& code);

}  // namespace ludo::lobby::privatetable
