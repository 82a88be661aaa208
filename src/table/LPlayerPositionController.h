#pragma once
// One screen place around the board and the anchors of a seat's parts there (reference units,
// relative to the centre of the canvas). Place 0 is the local player's, bottom left; the others
// follow clockwise: 1 top left, 2 top right, 3 bottom right.
#include "engine/DrawList.h"

namespace ludo::table {

enum class PositionIndex { _0 = 0, _1 = 1, _2 = 2, _3 = 3 };
enum class NumbersAlign { RIGHT = 0, LEFT = 1 };
enum class ChatPanel { RIGHT = 0, LEFT = 1 };

struct LPlayerPositionController {
  PositionIndex positionIndex = PositionIndex::_0;
  engine::Vec2 ProfilePosition;
  engine::Vec2 DicePanelPosition;
  engine::Vec2 DicePosition;
  engine::Vec2 SkipTurnPanelPosition;
  engine::Vec2 DiceNumberPanelPosition;
  NumbersAlign diceNumberAlign = NumbersAlign::RIGHT;
  ChatPanel chatPanelPosition = ChatPanel::RIGHT;
  engine::Vec2 HandIconPosition;
  engine::Vec2 HandIconAnimPosition;
  engine::Vec2 ReadyPanelPosition;

  int Index() const { return static_cast<int>(positionIndex); }
  engine::Vec2 GetPosition() const { return ProfilePosition; }
  engine::Vec2 GetDicePanelPosition() const { return DicePanelPosition; }
  engine::Vec2 GetDicePosition() const { return DicePosition; }
  engine::Vec2 GetSkipTurnPanelPosition() const { return SkipTurnPanelPosition; }
  engine::Vec2 GetDiceNumberPanelPosition() const { return DiceNumberPanelPosition; }
  NumbersAlign GetNumbersAlign() const { return diceNumberAlign; }
  ChatPanel GetChatPanelPosition() const { return chatPanelPosition; }
  engine::Vec2 GetHandIconPosition() const { return HandIconPosition; }
  engine::Vec2 GetHandIconAnimPosition() const { return HandIconAnimPosition; }
  engine::Vec2 GetReadyPanelPosition() const { return ReadyPanelPosition; }
};

}  // namespace ludo::table
