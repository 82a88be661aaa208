#include "rules/Computer.h"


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
                                           const OpponentSet& opponents, int dice) {
  if (opponents.Empty()) return std::nullopt;
  for (int id : candidates)
    if (opponents.Contains(PositionOf(pawns, id) + dice)) return id;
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
                                     const OpponentSet& opponents) {
  PawnIds exposed;
  for (int id : candidates)
    if (!IsSafePathIndex(PositionOf(pawns, id))) exposed.push_back(id);
  exposed.stable_sort([&](int a, int b) { return PositionOf(pawns, a) < PositionOf(pawns, b); });
  if (opponents.Empty()) return std::nullopt;

  // Walking the opponents in descending order gives each candidate its gaps in ascending order:
  // first those below -47 (each one taken, the last of them, from the lowest such opponent,
  // setting best), then those from 0 up, of which only the smallest can beat best.
  int best = kTotalPosition;
  std::optional<int> result;
  for (int id : exposed) {
    const int p = PositionOf(pawns, id);
    if (const auto across = opponents.LowestIn(p + 48, kLastRingIndex)) {
      result = id;
      best = p - *across;
      continue;
    }
    if (const auto near = opponents.HighestIn(p - 5, p)) {
      const int gap = p - *near;
      if (gap < best) {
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
                                             const OpponentSet& opponents) {
  if (opponents.Empty()) return std::nullopt;
  int best = kTotalPosition;
  std::optional<int> result;
  for (int id : candidates) {
    const int p = PositionOf(pawns, id);
    // The nearest opponent below the candidate, at most 4 behind.
    if (const auto q = opponents.HighestIn(p - 4, p - 1)) {
      const int gap = p - *q;
      if (gap < best) {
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

Decision DecideComputerMove(const PawnPositions& pawns, const OpponentSet& opponents, int dice) {
  return DecideComputerMove(pawns, FindMovablePawns(pawns, dice), opponents, dice);
}

Decision DecideComputerMove(const PawnPositions& pawns, const MovablePawns& movable, const OpponentSet& opponents,
                            int dice) {
  Decision decision;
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
