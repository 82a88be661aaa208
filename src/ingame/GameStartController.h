#pragma once
// The start countdown of a game on the phone: the digits 3, 2, 1, each shrinking and fading over
// 0.9 s, then the words "Game" and "Start" sliding in, staying, and fading out (4.7 s in all).
#include <array>
#include <string>

#include "engine/Image.h"
#include "engine/Text.h"
#include "table/TableContext.h"

namespace ludo::ingame {

struct GameStartParts {
  engine::Node* root = nullptr;
  engine::Image* TimerCount = nullptr;
  engine::Text* Game = nullptr;
  engine::Text* Start = nullptr;
  engine::Vec2 GamePositionStart, GamePositionEnd, StartPositionStart, StartPositionEnd;
};

class GameStartController {
 public:
  GameStartController(GameStartParts parts, table::TableContext& context);
  ~GameStartController();

  std::array<std::string, 3> sprites{"GamePlay/Count/3", "GamePlay/Count/2", "GamePlay/Count/1"};

  void SetActive(bool shown);
  bool IsActive() const { return parts_.root->ActiveSelf(); }
  void StartAnimation(int timerCounter);

  const GameStartParts& Parts() const { return parts_; }

 private:
  void KillAll();
  GameStartParts parts_;
  table::TableContext& context_;
};

// Binds the countdown's parts in the game screen's layout (`screen`, loaded from
// kGameScreenLayout): the words end where the layout puts them and start at the points
// GamePositionStart and StartPositionStart. Throws engine::BindError naming a missing part.
GameStartParts BindGameStart(engine::Node& screen);

}  // namespace ludo::ingame
