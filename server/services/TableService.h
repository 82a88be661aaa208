#pragma once
// Tables: the stakes a lobby offers (with the players seated at each), room codes of private
// tables (and whether one is open), the game a user has not finished, and the players online by game kind.
#include "server/rooms/RoomCodeGuard.h"
#include "server/rooms/Rooms.h"
#include "server/services/Procedure.h"
#include "server/services/ProcedureRegistry.h"

namespace ludo::server {

// "ONLINE_CLASSIC_2" -> ONLINE, CLASSIC, 2 players; what the app names a lobby by.
struct LobbyName {
  std::string type;  // "ONLINE" or "PRIVATE"
  std::string mode;  // "CLASSIC", "QUICK" or "TWOGOTI"
  int players = 0;   // 2 to 4

  static std::optional<LobbyName> Parse(const std::string& text);
};

class TableService {
 public:
  // `rooms` is read on the I/O thread, where the handlers run.
  // `codes` (may be null) learns the codes handed out and counts wrong ones asked about.
  TableService(Services& services, const Rooms& rooms, RoomCodeGuard* codes = nullptr)
      : s_(services), rooms_(rooms), codes_(codes) {}

  void Register(ProcedureRegistry& registry);

  static constexpr std::size_t kRoomCodeDigits = 10;  // the app's keypad takes at most 10

 private:
  void BetList(const ProcedureCall& call, AnswerFn answer);
  void CreatePrivateTable(const ProcedureCall& call, AnswerFn answer);
  // Whether a private table's code is open; the seat is taken through the room protocol.
  void JoinPrivateTable(const ProcedureCall& call, AnswerFn answer);
  void CurrentGame(const ProcedureCall& call, AnswerFn answer);
  void OnlinePlayers(const ProcedureCall& call, AnswerFn answer);

  Services& s_;
  const Rooms& rooms_;
  RoomCodeGuard* codes_;
};

}  // namespace ludo::server
