/*
 * Defines one small record per payload, each encoded through its LUDO_RECORD list under the exact
 * member names, odd spellings included. Text and List members can be missing and are then null on
 * the wire, while numbers and flags have no such state and start at zero or false. Most records
 * name a player by UserId, often with a Pos beside it.
 */
#pragma once
// Payloads of the in-game events the server sends, and the room broadcasts of the table chat.
#include <cstdint>

#include "records/Describe.h"
#include "records/Enums.h"
#include "records/PlayerRecords.h"
#include "records/Types.h"

namespace ludo::records {

struct PlayerPositionModel {
  int Pos = 0;
  LUDO_RECORD(PlayerPositionModel, Pos)
  bool operator==(const PlayerPositionModel&) const = default;
};

struct MsgModel {
  // Plain Text rather than the MessageType enumeration, so a word outside that enumeration can
  // still be held.
  Text MsgType;  // "Flash" for a passing message, anything else stands
  Text Msg;
  LUDO_RECORD(MsgModel, MsgType, Msg)
  bool operator==(const MsgModel&) const = default;
};

struct PlayerInfoModel {
  Text UserId;
  int Pos = 0;
  LUDO_RECORD(PlayerInfoModel, UserId, Pos)
  bool operator==(const PlayerInfoModel&) const = default;
};

struct TurnSkipDataModel {
  Text UserId;
  int Pos = 0;
  // The spelling is the JSON key, so correcting it here alone would break the exchange with the
  // other side.
  int TurnSkiped = 0;
  LUDO_RECORD(TurnSkipDataModel, UserId, Pos, TurnSkiped)
  bool operator==(const TurnSkipDataModel&) const = default;
};

struct LWinningDataModel {
  Text UserId;
  Text Name;
  int Rank = 0;
  int Pos = 0;
  // A double, so it can hold fractions, unlike the whole-number Coins of EvenOddDataModel.
  double WinAmt = 0;
  Text PicUrl;
  LUDO_RECORD(LWinningDataModel, UserId, Name, Rank, Pos, WinAmt, PicUrl)
  bool operator==(const LWinningDataModel&) const = default;
};

struct PawnSelectenTimeDataModel {
  Text UserId;
  int Pos = 0;
  int TableActionTime = 0;
  int ActionTime = 0;
  int DiceNumber = 0;
  bool IsJoiner = false;  // a replay for a player who has just rejoined
  LUDO_RECORD(PawnSelectenTimeDataModel, UserId, Pos, TableActionTime, ActionTime, DiceNumber, IsJoiner)
  bool operator==(const PawnSelectenTimeDataModel&) const = default;
};

struct PrivateGameDataModel {
  Text RoomCode;
  int ActionTime = 0;
  LUDO_RECORD(PrivateGameDataModel, RoomCode, ActionTime)
  bool operator==(const PrivateGameDataModel&) const = default;
};

struct EvenOddDataModel {
  Text UserId;
  int EOCount = 0;
  // 64 bits wide, so a balance above about 2.1 billion still fits where an int would overflow.
  int64_t Coins = 0;
  bool IsCanBuyEO = false;
  LUDO_RECORD(EvenOddDataModel, UserId, EOCount, Coins, IsCanBuyEO)
  bool operator==(const EvenOddDataModel&) const = default;
};

struct ReadyDataModel {
  Text UserId;
  bool IsReady = false;
  LUDO_RECORD(ReadyDataModel, UserId, IsReady)
  bool operator==(const ReadyDataModel&) const = default;
};

struct HandIdDataModel {
  Text HandId;
  LUDO_RECORD(HandIdDataModel, HandId)
  bool operator==(const HandIdDataModel&) const = default;
};

struct SyncGameDataModel {
  Text UserId;
  int Pos = 0;
  // A missing list and an empty one are different: only the missing one is written as null.
  List<LPawnDataModel> PawnData;
  LUDO_RECORD(SyncGameDataModel, UserId, Pos, PawnData)
  bool operator==(const SyncGameDataModel&) const = default;
};

// Broadcast "ChatMessage".
struct ChatModel {
  Text UserId;
  Text Message;
  LUDO_RECORD(ChatModel, UserId, Message)
  bool operator==(const ChatModel&) const = default;
};

// Broadcast "SendEmoji".
struct EmojiDataModel {
  Text FromUserId;
  Text ToUserId;
  int ToUserPosition = 0;
  // The key starts with a small letter, unlike its neighbours. Message JSON writes the name and
  // reads name or number, so "Smile" and 6 give the same value.
  Emoji emojiType = Emoji::Like;
  LUDO_RECORD(EmojiDataModel, FromUserId, ToUserId, ToUserPosition, emojiType)
  bool operator==(const EmojiDataModel&) const = default;
};

}  // namespace ludo::records
