#pragma once
// The weighted dice of games on the phone. Each player's value is drawn from one of five lists:
// a player with no pawn out gets a boosted list (A after three values without a six, else B); a
// player with a pawn out gets a list chosen by the player's own six rate so far (B, C, D or E),
// which evens out lucky and unlucky streaks.
#include <span>

#include "rules/Random.h"

namespace ludo::rules {

enum class DiceList { A = 0, B = 1, C = 2, D = 3, E = 4 };
inline constexpr int kDiceListCount = 5;

// The values of a list, in order; every entry is drawn with equal chance.
std::span<const int> DiceListValues(DiceList list);
char DiceListName(DiceList list);  // 'A'..'E'

// Per-player counters, kept for the whole game.
struct DiceInfoData {
  int TurnCount = 0;     // values produced for the player
  int SixCount = 0;      // sixes among them
  int LastNon6Turn = 0;  // consecutive values without a six drawn while the player had no pawn out
};

// The list for a player whose `TurnCount` already counts the value being drawn.
// No pawn out: A when LastNon6Turn > 2, else B. A pawn out: six rate R = SixCount * 100 / TurnCount
// (integer division); R = 0 -> B, R <= 5 -> C, R <= 15 -> D, else E.
DiceList SelectDiceList(const DiceInfoData& info, bool hasPawnOut);

struct DiceDraw {
  int value = 0;
  DiceList list = DiceList::B;
};

// Draws the value of a player's turn and updates the counters (`GetDiceValue`).
DiceDraw GetDiceValue(DiceInfoData& info, bool hasPawnOut, Rng& rng);

}  // namespace ludo::rules
