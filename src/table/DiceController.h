#pragma once
// A seat's die: a button showing the idle face or a value, and the roll animation (rolling frames
// while the die swells a little and settles) that ends on the value decided before the roll began,
// as long as the sound of the roll.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Routine.h"
#include "rules/Random.h"
#include "table/TableContext.h"

namespace ludo::table {

// How long the dice cue sounds, from its recipe; the roll lasts as long.
double DiceRollSoundSeconds();
// Rolling frames for a roll of that length (about twenty a second, at least one).
int RollingFrameCount(double soundSeconds);

class DiceController {
 public:
  // `node` is the tap area, `face` the picture of the face or rolling frame shown (a child of it).
  DiceController(engine::Button& node, engine::Image& face, TableContext& context, rules::Rng& rng);
  ~DiceController();
  DiceController(const DiceController&) = delete;
  DiceController& operator=(const DiceController&) = delete;

  // Index 0 the idle face, 1..6 the values.
  std::array<std::string, 7> normalSprites;
  std::vector<std::string> rollingSprites;  // shown in turn, evenly over `rollDuration`
  double rollDuration = 0.75;               // seconds from the tap to the face of the value
  std::array<int, 6> Numbers{1, 2, 3, 4, 5, 6};

  void SetDiceNumber(int value) { diceNumber_ = value; }
  int DiceNumber() const { return diceNumber_; }
  bool IsAllowToRoll() const { return isAllowToRoll_; }
  void SetIsInteractable(bool on);
  bool IsInteractable() const;

  void Init(int diceNumber, std::function<void(int)> onClickDice, bool isBotPlayer, bool isAllowToRoll);
  // The tap: rolls the preset value (or a uniform draw of `Numbers`), or reports the preset.
  void OnClickDiceButton();
  void Roll(int diceNumber, std::function<void(int)> onDiceRolled);
  void SetDiceSprite(int value);
  void Reset(bool isDefaultImage);
  bool IsRolling() const { return rolling_; }

  engine::Button& Node() const { return node_; }
  const std::string& Face() const { return face_.Sprite(); }

 private:
  engine::Routine RollRoutine(int diceNumber, std::function<void(int)> onDiceRolled);

  engine::Button& node_;
  engine::Image& face_;
  TableContext& context_;
  rules::Rng& rng_;
  engine::Subscription click_;
  int diceNumber_ = 0;
  bool isAllowToRoll_ = true;
  bool rolling_ = false;
  engine::RoutineId roll_ = 0;
  std::function<void(int)> onClickDice_;
};

}  // namespace ludo::table
