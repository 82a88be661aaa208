#pragma once
// The numbered in-game events of a room, both ways, shared by the table, the server's referee and
// ludoctl's bot; the value travels as decimal text in the message's method name. Never renumber.
#include <string>

namespace ludo::records {

enum class LEventCode : int {
  GAME_INIT = 1,
  TABLE_INFO = 2,
  SEAT_POSITION = 3,
  FLASH_MESSAGE = 4,
  SET_PLAYER_DATA = 5,
  GAME_START = 6,
  GAME_START_RESPONSE = 106,
  SET_PLAYER_TURN = 7,
  ON_DICE_ROLL = 8,
  ON_DICE_ROLL_RESPONSE = 108,
  ON_PAWN_CLICK = 9,
  ON_PAWN_CLICK_RESPONSE = 109,
  GAME_LEAVE_REQUEST = 10,
  GAME_LEAVE_RESPONSE = 110,
  STANDUP_REQUEST = 11,
  STANDUP_RESPONSE = 111,
  TURN_SKIP = 12,
  SET_WINNER = 13,
  PAWN_SELECTION_TIMER = 14,
  SET_PRIVATE_GAME_INFO = 15,
  ON_APPLICATION_FOCUS = 16,
  ON_APPLICATION_FOCUS_RESPONSE = 116,
  PURCHASES_EVEN_ODD = 17,
  PURCHASES_EVEN_ODD_RESPONSE = 117,
  SET_EVEN_ODD = 18,
  UPDATE_EVEN_ODD_COUNT = 118,
  SET_READY_BUTTON_IS_ENABLE = 19,
  SET_PLAYER_READY_STATUS = 20,
  PLAYER_READY_STATUS_RESPONSE = 120,
  GAME_HAND_ID = 22,
  SYNC_GAME_DATA = 23,
  SET_AUTO_DICE_ROLL = 25,
};

inline std::string CodeText(LEventCode code) { return std::to_string(static_cast<int>(code)); }

}  // namespace ludo::records
