#include "rules/Computer.h"

#include <algorithm>

namespace ludo::rules {
namespace {
int PositionOf(const PawnPositions& pawns, int id) { return pawns[static_cast<std::size_t>(id)]; }
}  // namespace

const char* RuleName(Rule rule) {
  switch (rule) {
    case Rule::Forced: return "forced";
    case Rule::Kill: return "kill";
    case Rule::Open: return "open";
    case Rule::WinBox: return "winbox";
    case Rule::Danger: return "danger";
    case Rule::Safe: return "safe";
    case Rule::Follow: return "follow";
    case Rule::Highest: return "highest";
    case Rule::None: return "none";
  }
  return "none";
}

std::optional<int> GetAIPawnToKillOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                           std::span<const int> opponents, int dice) {
  if (opponents.empty()) return std::nullopt;
  for (int id : candidates) {
    // A yard pawn counts with its yard position, as the computer has always reckoned it.
    const int target = PositionOf(pawns, id) + dice;
    if (std::find(opponents.begin(), opponents.end(), target) != opponents.end()) return id;
  }
  return std::nullopt;
}

std::optional<int> GetAIPawnToOpen(const PawnPositions& pawns, const PawnIds& candidates) {
  for (int id : candidates)
    if (PositionOf(pawns, id) == kYard) return id;
  return std::nullopt;
}

std::optional<int> GetAIPawnToSetWinBox(const PawnPositions& pawns, const PawnIds& candidates, int dice) {
  for (int id : candidates)
    if (PositionOf(pawns, id) + dice == kTotalPosition) return id;
  return std::nullopt;
}

std::optional<int> GetAIInsucurePawn(const PawnPositions& pawns, const PawnIds& candidates,
                                     std::span<const int> opponents) {
  PawnIds exposed;
  for (int id : candidates)
    if (!IsSafePathIndex(PositionOf(pawns, id))) exposed.push_back(id);
  std::stable_sort(exposed.begin(), exposed.end(),
                   [&](int a, int b) { return PositionOf(pawns, a) < PositionOf(pawns, b); });
  if (opponents.empty()) return std::nullopt;

  StaticVector<int, 16> behind;
  for (int q : opponents)
    if (behind.size() < behind.capacity()) behind.push_back(q);
  std::sort(behind.begin(), behind.end(), [](int a, int b) { return a > b; });

  int best = kTotalPosition;
  std::optional<int> result;
  for (int id : exposed) {
    for (int q : behind) {
      const int gap = PositionOf(pawns, id) - q;
      // Below -47: the opponent is behind across the start of the path (the ring has 52 cells).
      if (gap < -47 || (gap >= 0 && gap <= 5 && gap < best)) {
        result = id;
        best = gap;
      }
    }
  }
  return result;
}

std::optional<int> GetAIPawnToMoveSafeCell(const PawnPositions& pawns, const PawnIds& candidates, int dice) {
  std::optional<int> result;
  for (int id : candidates) {
    const int p = PositionOf(pawns, id);
    const int target = p + dice;
    if (target < 0 || !IsSafePathIndex(target)) continue;
    if (!result || p > PositionOf(pawns, *result)) result = id;
  }
  return result;
}

std::optional<int> GetAIPawnToFollowOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                             std::span<const int> opponents) {
  if (opponents.empty()) return std::nullopt;
  int best = kTotalPosition;
  std::optional<int> result;
  for (int id : candidates) {
    const int p = PositionOf(pawns, id);
    for (int q : opponents) {
      if (q >= p) continue;
      const int gap = p - q;
      if (gap <= 4 && gap < best) {
        result = id;
        best = gap;
      }
    }
  }
  return result;
}

std::optional<int> GetAIHighestIndexPawn(const PawnPositions& pawns, const PawnIds& candidates) {
  std::optional<int> result;
  for (int id : candidates)
    if (!result || PositionOf(pawns, id) > PositionOf(pawns, *result)) result = id;
  return result;
}

Decision DecideComputerMove(const PawnPositions& pawns, std::span<const int> opponents, int dice) {
  Decision decision;
  const MovablePawns movable = FindMovablePawns(pawns, dice);
  decision.candidates = movable.candidates;
  decision.forced = movable.forced;
  if (movable.empty()) return decision;
  const PawnIds& c = movable.candidates;
  auto decide = [&](std::optional<int> choice, Rule rule) {
    if (!choice) return false;
    decision.choice = choice;
    decision.rule = rule;
    return true;
  };
  if (movable.forced) {
    decide(c.front(), Rule::Forced);
    return decision;
  }
  decide(GetAIPawnToKillOpponent(pawns, c, opponents, dice), Rule::Kill) ||
      (dice == 6 && decide(GetAIPawnToOpen(pawns, c), Rule::Open)) ||
      decide(GetAIPawnToSetWinBox(pawns, c, dice), Rule::WinBox) ||
      decide(GetAIInsucurePawn(pawns, c, opponents), Rule::Danger) ||
      decide(GetAIPawnToMoveSafeCell(pawns, c, dice), Rule::Safe) ||
      decide(GetAIPawnToFollowOpponent(pawns, c, opponents), Rule::Follow) ||
      decide(GetAIHighestIndexPawn(pawns, c), Rule::Highest);
  return decision;
}

}  // namespace ludo::rules
