/*
 * Holds the settings of one table as a plain record with defaults. The readers and writers reach
 * its members through the field list at the end.
 */
#pragma once
// The table the user chose: filled by the lobby, read by the game scene, sent to the server.
#include "records/Describe.h"
#include "records/Enums.h"
#include "records/Types.h"

namespace ludo::records {

// Defaults survive only when a key is absent: without PlayerTTL the value stays 120, while
// "PlayerTTL": null reads as 0.
struct TableInfoModel {
  Text LobbyName;
  Text RoomName;
  int MaxPlayer = 4;
  GameType gameType = GameType::ONLINE;
  GameMode gameMode = GameMode::CLASSIC;
  PinColor pinColor = PinColor::red;
  double BetAmount = 0;
  bool IsJoinRoom = false;
  int EvenOddCost = 0;
  int EvenOddCount = 0;
  int MaxTurnSkip = 0;
  bool IsEnablePinIndex = false;
  bool IsEvenOddEnable = false;
  bool IsEnableAutoDiceRoll = false;
  int PlayerTTL = 120;
  int RoomTTL = 360;
  Text Plugin = "LudoPlugin";
  Text LobbyId;
  Text RoomId;
  Text TableCharge;
  bool IsSearchingEnable = false;
  Text WinAmt;
  double WinAmount = 0;

  // Sets the written order; a member missing here is neither read nor written, though operator==
  // still compares it.
  LUDO_RECORD(TableInfoModel, LobbyName, RoomName, MaxPlayer, gameType, gameMode, pinColor, BetAmount, IsJoinRoom,
              EvenOddCost, EvenOddCount, MaxTurnSkip, IsEnablePinIndex, IsEvenOddEnable, IsEnableAutoDiceRoll,
              PlayerTTL, RoomTTL, Plugin, LobbyId, RoomId, TableCharge, IsSearchingEnable, WinAmt, WinAmount)
  bool operator==(const TableInfoModel&) const = default;
};

}  // namespace ludo::records
