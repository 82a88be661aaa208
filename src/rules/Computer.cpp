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

namespace {
// The heuristics proper answer a pawn id or kNoPawn, a plain int that the decision chain tests
// cheaply; the public forms below wrap it in an optional.
constexpr int kNoPawn = -1;
std::optional<int> AsChoice(int id) { return id == kNoPawn ? std::nullopt : std::optional<int>(id); }

int Kill(const PawnPositions& pawns, const PawnIds& candidates, const OpponentSet& opponents, int dice) {
  if (opponents.Empty()) return kNoPawn;
  for (int id : candidates)
    if (opponents.Contains(PositionOf(pawns, id) + dice)) return id;
  return kNoPawn;
}

int Open(const PawnPositions& pawns, const PawnIds& candidates) {
  for (int id : candidates)
    if (PositionOf(pawns, id) == kYard) return id;
  return kNoPawn;
}

int WinBox(const PawnPositions& pawns, const PawnIds& candidates, int dice) {
  for (int id : candidates)
    if (PositionOf(pawns, id) + dice == kTotalPosition) return id;
  return kNoPawn;
}

int Danger(const PawnPositions& pawns, const PawnIds& candidates, const OpponentSet& opponents) {
  if (opponents.Empty()) return kNoPawn;
  // The exposed candidates are judged by ascending position (pawn-id order among equals): each
  // one with an opponent across the start of the path behind it (gap below -47) is taken and sets
  // a negative best that no later gap from 0 up can beat; otherwise the smallest gap from 0 to 5
  // wins, the first of equal ones. So the answer is the last such "across" candidate in that order
  // when there is one, else the first one with the smallest near gap, found in one pass in id order.
  int across = kNoPawn;
  int near = kNoPawn;
  int nearGap = kTotalPosition;
  for (int id : candidates) {
    const int p = PositionOf(pawns, id);
    if (IsSafePathIndex(p)) continue;
    if (opponents.LowestIn(p + 48, kLastRingIndex)) {
      if (across == kNoPawn || p >= PositionOf(pawns, across)) across = id;
      continue;
    }
    if (const auto q = opponents.HighestIn(p - 5, p)) {
      const int gap = p - *q;
      if (gap < nearGap || (gap == nearGap && p < PositionOf(pawns, near))) {
        near = id;
        nearGap = gap;
      }
    }
  }
  return across != kNoPawn ? across : near;
}

int Safe(const PawnPositions& pawns, const PawnIds& candidates, int dice) {
  int result = kNoPawn;
  for (int id : candidates) {
    const int p = PositionOf(pawns, id);
    const int target = p + dice;
    if (target < 0 || !IsSafePathIndex(target)) continue;
    if (result == kNoPawn || p > PositionOf(pawns, result)) result = id;
  }
  return result;
}

int Follow(const PawnPositions& pawns, const PawnIds& candidates, const OpponentSet& opponents) {
  if (opponents.Empty()) return kNoPawn;
  int best = kTotalPosition;
  int result = kNoPawn;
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

int Highest(const PawnPositions& pawns, const PawnIds& candidates) {
  int result = kNoPawn;
  for (int id : candidates)
    if (result == kNoPawn || PositionOf(pawns, id) > PositionOf(pawns, result)) result = id;
  return result;
}
}  // namespace

std::optional<int> GetAIPawnToKillOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                           const OpponentSet& opponents, int dice) {
  return AsChoice(Kill(pawns, candidates, opponents, dice));
}

std::optional<int> GetAIPawnToOpen(const PawnPositions& pawns, const PawnIds& candidates) {
  return AsChoice(Open(pawns, candidates));
}

std::optional<int> GetAIPawnToSetWinBox(const PawnPositions& pawns, const PawnIds& candidates, int dice) {
  return AsChoice(WinBox(pawns, candidates, dice));
}

std::optional<int> GetAIInsucurePawn(const PawnPositions& pawns, const PawnIds& candidates,
                                     const OpponentSet& opponents) {
  return AsChoice(Danger(pawns, candidates, opponents));
}

std::optional<int> GetAIPawnToMoveSafeCell(const PawnPositions& pawns, const PawnIds& candidates, int dice) {
  return AsChoice(Safe(pawns, candidates, dice));
}

std::optional<int> GetAIPawnToFollowOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                             const OpponentSet& opponents) {
  return AsChoice(Follow(pawns, candidates, opponents));
}

std::optional<int> GetAIHighestIndexPawn(const PawnPositions& pawns, const PawnIds& candidates) {
  return AsChoice(Highest(pawns, candidates));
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
  auto decide = [&](int choice, Rule rule) {
    if (choice == kNoPawn) return false;
    decision.choice = choice;
    decision.rule = rule;
    return true;
  };
  if (movable.forced) {
    decide(c.front(), Rule::Forced);
    return decision;
  }
  decide(Kill(pawns, c, opponents, dice), Rule::Kill) || (dice == 6 && decide(Open(pawns, c), Rule::Open)) ||
      decide(WinBox(pawns, c, dice), Rule::WinBox) || decide(Danger(pawns, c, opponents), Rule::Danger) ||
      decide(Safe(pawns, c, dice), Rule::Safe) || decide(Follow(pawns, c, opponents), Rule::Follow) ||
      decide(Highest(pawns, c), Rule::Highest);
  return decision;
}

}  // namespace ludo::rules
