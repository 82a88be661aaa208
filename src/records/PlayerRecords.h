#pragma once
// Pawns, dice, turns, moves, ranks and seats of a game, as they travel between table and server.
#include <cstdint>

#include "records/Describe.h"
#include "records/Enums.h"
#include "records/Types.h"

namespace ludo::records {

struct LPawnDataModel {
  int Index = 0;      // pawn id 0 to 3
  int Position = -1;  // path index, or -1 in the yard

  LUDO_RECORD(LPawnDataModel, Index, Position)
  bool operator==(const LPawnDataModel&) const = default;
};

struct DiceRollData {
  Text UserId;
  int Pos = 0;
  int DiceNumber = 0;

  LUDO_RECORD(DiceRollData, UserId, Pos, DiceNumber)
  bool operator==(const DiceRollData&) const = default;
};

struct LTurnModel {
  Text UserId;
  int Pos = 0;
  int TableActionTime = 0;  // seconds of a full turn
  int ActionTime = 0;       // seconds left
  bool IsWin = false;
  int DiceNumber = 0;
  bool SetTimer = false;  // online: false updates only the value

  LUDO_RECORD(LTurnModel, UserId, Pos, TableActionTime, ActionTime, IsWin, DiceNumber, SetTimer)
  bool operator==(const LTurnModel&) const = default;
};

// Per-user dice counters of games on the phone.
struct DiceInfoData {
  Text UserId;
  int TurnCount = 0;
  int SixCount = 0;
  int LastNon6Turn = 0;

  LUDO_RECORD(DiceInfoData, UserId, TurnCount, SixCount, LastNon6Turn)
  bool operator==(const DiceInfoData&) const = default;
};

struct PawnClickData {
  Text UserId;
  int Index = 0;
  int DiceNumber = 0;
  int FromPos = 0;
  int ToPos = 0;

  LUDO_RECORD(PawnClickData, UserId, Index, DiceNumber, FromPos, ToPos)
  bool operator==(const PawnClickData&) const = default;
};

struct PlayerRankModel {
  Text UserId;
  int Rank = 0;  // 0 = none

  LUDO_RECORD(PlayerRankModel, UserId, Rank)
  bool operator==(const PlayerRankModel&) const = default;
};

// A seated player. A new record has four pawns in the yard and is INACTIVE.
struct LPlayerData {
  Text UserId;
  int Pos = 0;
  Text Name;
  Text MobNo;
  int64_t Coins = 0;
  Text PicUrl;
  bool IsBot = false;
  int WinRank = 0;
  PlayerState state = PlayerState::INACTIVE;
  List<LPawnDataModel> PawnData = std::vector<LPawnDataModel>{{0, -1}, {1, -1}, {2, -1}, {3, -1}};
  Text HudData = "";  // HudDataModel as JSON text
  bool IsCanBuyEO = false;
  int EOCount = 0;

  LUDO_RECORD(LPlayerData, UserId, Pos, Name, MobNo, Coins, PicUrl, IsBot, WinRank, state, PawnData, HudData,
              IsCanBuyEO, EOCount)
  bool operator==(const LPlayerData&) const = default;
};

}  // namespace ludo::records
