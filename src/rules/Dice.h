#pragma once
// The weighted dice of games on the phone. Each player's value is drawn from one of five lists:
// a player with no pawn out gets a boosted list (A after three values without a six, else B); a
// player with a pawn out gets a list chosen by the player's own six rate so far (B, C, D or E),
// which evens out lucky and unlucky streaks.
#include <array>
#include <cstdint>
#include <span>

#include "rules/Random.h"

namespace ludo::rules {

enum class DiceList { A = 0, B = 1, C = 2, D = 3, E = 4 };
inline constexpr int kDiceListCount = 5;

namespace detail {
inline constexpr std::array<int, 12> kListA = {6, 6, 4, 6, 5, 6, 6, 1, 6, 2, 3, 6};
inline constexpr std::array<int, 10> kListB = {6, 4, 6, 5, 6, 1, 6, 2, 3, 6};
inline constexpr std::array<int, 8> kListC = {1, 6, 2, 4, 6, 5, 3, 6};
inline constexpr std::array<int, 7> kListD = {2, 6, 5, 1, 4, 6, 3};
inline constexpr std::array<int, 11> kListE = {1, 2, 1, 3, 2, 4, 3, 5, 4, 6, 5};
inline constexpr std::array<std::span<const int>, kDiceListCount> kLists = {kListA, kListB, kListC, kListD, kListE};
// The same lists for the draw, which needs the size as the generator's bound.
struct ListView {
  const int* values;
  std::uint32_t size;
};
inline constexpr std::array<ListView, kDiceListCount> kListViews = {
    ListView{kListA.data(), kListA.size()}, ListView{kListB.data(), kListB.size()},
    ListView{kListC.data(), kListC.size()}, ListView{kListD.data(), kListD.size()},
    ListView{kListE.data(), kListE.size()}};
}  // namespace detail

// The values of a list, in order; every entry is drawn with equal chance.
inline std::span<const int> DiceListValues(DiceList list) {
  const auto index = static_cast<std::size_t>(list);
  return index < detail::kLists.size() ? detail::kLists[index] : detail::kLists[1];
}
inline char DiceListName(DiceList list) { return static_cast<char>('A' + static_cast<int>(list)); }  // 'A'..'E'

// Per-player counters, kept for the whole game.
struct DiceInfoData {
  int TurnCount = 0;     // values produced for the player
  int SixCount = 0;      // sixes among them
  int LastNon6Turn = 0;  // consecutive values without a six drawn while the player had no pawn out
};

// The list for a player whose `TurnCount` already counts the value being drawn.
// No pawn out: A when LastNon6Turn > 2, else B. A pawn out: six rate R = SixCount * 100 / TurnCount
// (integer division); R = 0 -> B, R <= 5 -> C, R <= 15 -> D, else E.
inline DiceList SelectDiceList(const DiceInfoData& info, bool hasPawnOut) {
  if (!hasPawnOut) return info.LastNon6Turn > 2 ? DiceList::A : DiceList::B;
  // R <= k exactly when SixCount * 100 < (k + 1) * TurnCount, which spares the division.
  const int sixes = info.SixCount * 100, turns = info.TurnCount;
  if (turns <= 0 || sixes < turns) return DiceList::B;
  if (sixes < 6 * turns) return DiceList::C;
  if (sixes < 16 * turns) return DiceList::D;
  return DiceList::E;
}

struct DiceDraw {
  int value = 0;
  DiceList list = DiceList::B;
};

// Draws the value of a player's turn and updates the counters (`GetDiceValue`): any entry of the
// chosen list, each with equal chance; a six counts and ends the run without six, another value
// lengthens that run only while the player has no pawn out.
inline DiceDraw GetDiceValue(DiceInfoData& info, bool hasPawnOut, Rng& rng) {
  info.TurnCount += 1;
  DiceDraw draw;
  draw.list = SelectDiceList(info, hasPawnOut);
  const detail::ListView list = detail::kListViews[static_cast<std::size_t>(draw.list)];
  draw.value = list.values[rng.Below(list.size)];
  // Without branches: a six is as good as random.
  const bool six = draw.value == 6;
  info.SixCount += six;
  info.LastNon6Turn = (info.LastNon6Turn + !hasPawnOut) * !six;
  return draw;
}

}  // namespace ludo::rules
