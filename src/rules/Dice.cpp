/*
 * Picks a list from a player's counters, draws one entry and writes the outcome back, so a draw
 * can shift the odds of later ones.
 */
#include "rules/Dice.h"

#include <array>

namespace ludo::rules {
namespace {
// Repeats set the odds: 7 of 12 entries here are sixes, against 5 of 10 in B and 1 of 11 in E.
constexpr std::array<int, 12> kListA = {6, 6, 4, 6, 5, 6, 6, 1, 6, 2, 3, 6};
constexpr std::array<int, 10> kListB = {6, 4, 6, 5, 6, 1, 6, 2, 3, 6};
constexpr std::array<int, 8> kListC = {1, 6, 2, 4, 6, 5, 3, 6};
constexpr std::array<int, 7> kListD = {2, 6, 5, 1, 4, 6, 3};
constexpr std::array<int, 11> kListE = {1, 2, 1, 3, 2, 4, 3, 5, 4, 6, 5};
}  // namespace

constexpr std::array<std::span<const int>, kDiceListCount> kLists = {kListA, kListB, kListC, kListD, kListE};

std::span<const int> DiceListValues(DiceList list) {
  const auto index = static_cast<std::size_t>(list);
  // A negative value wraps to a huge index, so it also falls back to B.
  return index < kLists.size() ? kLists[index] : kLists[1];
}

char DiceListName(DiceList list) { return static_cast<char>('A' + static_cast<int>(list)); }

DiceList SelectDiceList(const DiceInfoData& info, bool hasPawnOut) {
  if (!hasPawnOut) return info.LastNon6Turn > 2 ? DiceList::A : DiceList::B;
  // R = SixCount * 100 / TurnCount in integer division; R <= k exactly when
  // SixCount * 100 < (k + 1) * TurnCount, which spares the division.
  const int sixes = info.SixCount * 100, turns = info.TurnCount;
  if (turns <= 0 || sixes < turns) return DiceList::B;
  // One six in 20 turns: 100 < 120 gives C.
  if (sixes < 6 * turns) return DiceList::C;
  if (sixes < 16 * turns) return DiceList::D;
  return DiceList::E;
}

DiceDraw GetDiceValue(DiceInfoData& info, bool hasPawnOut, Rng& rng) {
  // Counted before the choice, so the rate includes this turn but not its value.
  info.TurnCount += 1;
  DiceDraw draw;
  draw.list = SelectDiceList(info, hasPawnOut);
  const auto values = DiceListValues(draw.list);
  draw.value = values[rng.Below(static_cast<std::uint32_t>(values.size()))];
  if (draw.value == 6) {
    info.SixCount += 1;
    info.LastNon6Turn = 0;
  } else if (!hasPawnOut) {
    // With a pawn out, a non-six leaves the run unchanged.
    info.LastNon6Turn += 1;
  }
  return draw;
}

}  // namespace ludo::rules
