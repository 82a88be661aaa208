#include "rules/Computer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ludo::rules {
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

// Positions as bits, the way `OpponentSet` keeps them: bit p + 1 for position p, the yard at bit 0.
// With the candidates' positions in the same form, "an opponent g behind a candidate" is one shift
// and one AND over all candidates at once; which heuristic applies is as good as random from roll
// to roll, so a few bit operations beat loops whose branches would mostly be mispredicted.
constexpr std::uint64_t PositionBit(int position) {
  return position >= kYard && position < 63 ? std::uint64_t{1} << (position + 1) : 0;
}
constexpr std::uint64_t Shifted(std::uint64_t bits, int by) { return by >= 0 && by < 64 ? bits << by : 0; }
constexpr int PositionOfBit(int bit) { return bit - 1; }
constexpr std::uint64_t kYardBit = PositionBit(kYard);
constexpr std::uint64_t kSafeBits = detail::SafeMask() << 1;  // safe path indices (the yard aside)

// One roll as the heuristics see it.
struct Roll {
  Roll(const PawnPositions& p, const PawnIds& ids, const OpponentSet& o, int d)
      : pawns(p), candidates(ids.Bits()), opponents(o.Bits()), dice(d) {
    for (int id : ids) at |= PositionBit(pawns[static_cast<std::size_t>(id)]);
  }
  // The candidates standing at `position` (bit = pawn id).
  unsigned IdsAt(int position) const {
    unsigned ids = 0;
    for (int id = 0; id < kPawnsPerPlayer; ++id)
      ids |= static_cast<unsigned>(pawns[static_cast<std::size_t>(id)] == position) << id;
    return ids & candidates;
  }
  int LowestIdAt(int position) const { return std::countr_zero(IdsAt(position)); }

  const PawnPositions& pawns;
  unsigned candidates;      // bit = pawn id
  std::uint64_t at = 0;     // the candidates' positions
  std::uint64_t opponents;  // the opponents' positions
  int dice;
};

int Kill(const Roll& r) {
  const std::uint64_t hits = Shifted(r.at, r.dice) & r.opponents;
  if (hits == 0) return kNoPawn;
  for (int id = 0; id < kPawnsPerPlayer; ++id)
    if ((r.candidates >> id & 1) != 0 && (PositionBit(r.pawns[static_cast<std::size_t>(id)] + r.dice) & hits) != 0)
      return id;
  return kNoPawn;
}

int Open(const Roll& r) { return (r.at & kYardBit) != 0 ? r.LowestIdAt(kYard) : kNoPawn; }

int WinBox(const Roll& r) {
  const int from = kTotalPosition - r.dice;
  return (r.at & PositionBit(from)) != 0 ? r.LowestIdAt(from) : kNoPawn;
}

// Judged over the exposed candidates by ascending position (pawn-id order among equals): each one
// with an opponent across the start of the path behind it (gap below -47) is taken and sets a
// negative best gap that no later gap from 0 up beats; otherwise the smallest gap from 0 to 5 wins,
// the first of equal ones. So: the last such "across" candidate in that order if there is one,
// else the lowest of the candidates nearest to an opponent behind them.
int Danger(const Roll& r) {
  if (r.opponents == 0) return kNoPawn;
  const std::uint64_t exposed = r.at & ~kSafeBits & ~kYardBit;
  // Across: a candidate at 1 or 2 with an opponent at its position + 48 .. 50. Only 1 and 2 can
  // be (0 is safe, and from 3 up the range is empty).
  if ((exposed & (PositionBit(1) | PositionBit(2))) != 0) {
    for (int p = 2; p >= 1; --p) {
      const std::uint64_t behind = r.opponents & ~(PositionBit(p + 48) - 1);
      if ((exposed & PositionBit(p)) != 0 && behind != 0) return 31 - std::countl_zero(r.IdsAt(p));
    }
  }
  for (int gap = 0; gap <= 5; ++gap) {
    const std::uint64_t near = exposed & (r.opponents << gap);
    if (near != 0) return r.LowestIdAt(PositionOfBit(std::countr_zero(near)));
  }
  return kNoPawn;
}

int Safe(const Roll& r) {
  const std::uint64_t landing = Shifted(r.at, r.dice) & kSafeBits;
  if (landing == 0) return kNoPawn;
  return r.LowestIdAt(PositionOfBit(63 - std::countl_zero(landing)) - r.dice);
}

// The candidate with the smallest gap (1..4) to an opponent behind it, the lowest id among equals.
int Follow(const Roll& r) {
  if (r.opponents == 0) return kNoPawn;
  for (int gap = 1; gap <= 4; ++gap) {
    const std::uint64_t near = r.at & (r.opponents << gap);
    if (near == 0) continue;
    for (int id = 0; id < kPawnsPerPlayer; ++id)
      if ((r.candidates >> id & 1) != 0 && (PositionBit(r.pawns[static_cast<std::size_t>(id)]) & near) != 0) return id;
  }
  return kNoPawn;
}

int Highest(const Roll& r) {
  if (r.at == 0) return kNoPawn;
  return r.LowestIdAt(PositionOfBit(63 - std::countl_zero(r.at)));
}
}  // namespace

std::optional<int> GetAIPawnToKillOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                           const OpponentSet& opponents, int dice) {
  return AsChoice(Kill(Roll(pawns, candidates, opponents, dice)));
}

std::optional<int> GetAIPawnToOpen(const PawnPositions& pawns, const PawnIds& candidates) {
  return AsChoice(Open(Roll(pawns, candidates, OpponentSet(), 6)));
}

std::optional<int> GetAIPawnToSetWinBox(const PawnPositions& pawns, const PawnIds& candidates, int dice) {
  return AsChoice(WinBox(Roll(pawns, candidates, OpponentSet(), dice)));
}

std::optional<int> GetAIInsucurePawn(const PawnPositions& pawns, const PawnIds& candidates,
                                     const OpponentSet& opponents) {
  return AsChoice(Danger(Roll(pawns, candidates, opponents, 0)));
}

std::optional<int> GetAIPawnToMoveSafeCell(const PawnPositions& pawns, const PawnIds& candidates, int dice) {
  return AsChoice(Safe(Roll(pawns, candidates, OpponentSet(), dice)));
}

std::optional<int> GetAIPawnToFollowOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                             const OpponentSet& opponents) {
  return AsChoice(Follow(Roll(pawns, candidates, opponents, 0)));
}

std::optional<int> GetAIHighestIndexPawn(const PawnPositions& pawns, const PawnIds& candidates) {
  return AsChoice(Highest(Roll(pawns, candidates, OpponentSet(), 0)));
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
  auto decide = [&](int choice, Rule rule) {
    if (choice == kNoPawn) return false;
    decision.choice = choice;
    decision.rule = rule;
    return true;
  };
  if (movable.forced) {
    decide(movable.candidates.front(), Rule::Forced);
    return decision;
  }
  const Roll r(pawns, movable.candidates, opponents, dice);
  decide(Kill(r), Rule::Kill) || (dice == 6 && decide(Open(r), Rule::Open)) || decide(WinBox(r), Rule::WinBox) ||
      decide(Danger(r), Rule::Danger) || decide(Safe(r), Rule::Safe) || decide(Follow(r), Rule::Follow) ||
      decide(Highest(r), Rule::Highest);
  return decision;
}

}  // namespace ludo::rules
