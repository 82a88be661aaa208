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
  const auto bit = static_cast<unsigned>(position + 1);
  return static_cast<std::uint64_t>(bit < 64) << (bit & 63);
}
// `then` when `condition`, else `otherwise`, computed without a branch.
constexpr std::uint64_t Select(bool condition, std::uint64_t then, std::uint64_t otherwise) {
  const std::uint64_t mask = std::uint64_t{0} - condition;
  return (then & mask) | (otherwise & ~mask);
}
constexpr std::uint64_t Shifted(std::uint64_t bits, int by) { return by >= 0 && by < 64 ? bits << by : 0; }
constexpr int PositionOfBit(int bit) { return bit - 1; }
constexpr std::uint64_t kYardBit = PositionBit(kYard);
constexpr std::uint64_t kSafeBits = detail::SafeMask() << 1;  // safe path indices (the yard aside)

// One roll as the heuristics see it.
struct Roll {
  Roll(const PawnPositions& p, const PawnIds& ids, const OpponentSet& o, int d)
      : pawns(p), candidates(ids.Bits()), opponents(o.Bits()), dice(d) {
    for (int id = 0; id < kPawnsPerPlayer; ++id)
      at |= PositionBit(pawns[static_cast<std::size_t>(id)]) & (std::uint64_t{0} - (candidates >> id & 1));
  }
  // The candidates standing at `position` (bit = pawn id).
  unsigned IdsAt(int position) const {
    unsigned ids = 0;
    for (int id = 0; id < kPawnsPerPlayer; ++id)
      ids |= static_cast<unsigned>(pawns[static_cast<std::size_t>(id)] == position) << id;
    return ids & candidates;
  }

  const PawnPositions& pawns;
  unsigned candidates;      // bit = pawn id
  std::uint64_t at = 0;     // the candidates' positions
  std::uint64_t opponents;  // the opponents' positions
  int dice;
};

// The lowest id of a set of pawns, or kNoPawn for none; by table, since a bit search tests for
// zero first.
constexpr std::array<std::int8_t, 16> kLowestId = {-1, 0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0};
constexpr int LowestOf(unsigned ids) { return kLowestId[ids & 15]; }

// Every heuristic below answers kNoPawn by the same arithmetic that finds a pawn: a bit search in
// an empty set ends on a position no pawn holds.
int Kill(const Roll& r) {
  const std::uint64_t hits = Shifted(r.at, r.dice) & r.opponents;
  unsigned ids = 0;
  for (int id = 0; id < kPawnsPerPlayer; ++id)
    ids |= static_cast<unsigned>((PositionBit(r.pawns[static_cast<std::size_t>(id)] + r.dice) & hits) != 0)
           << id;
  return LowestOf(ids & r.candidates);
}

int Open(const Roll& r) { return LowestOf(r.IdsAt(kYard)); }

int WinBox(const Roll& r) { return LowestOf(r.IdsAt(kTotalPosition - r.dice)); }

// Judged over the exposed candidates by ascending position (pawn-id order among equals): each one
// with an opponent across the start of the path behind it (gap below -47) is taken and sets a
// negative best gap that no later gap from 0 up beats; otherwise the smallest gap from 0 to 5 wins,
// the first of equal ones. So: the last such "across" candidate in that order if there is one,
// else the lowest of the candidates nearest to an opponent behind them.
int Danger(const Roll& r) {
  const std::uint64_t exposed = r.at & ~kSafeBits & ~kYardBit;
  // Across: a candidate at 1 or 2 with an opponent at its position + 48 .. 50. Only 1 and 2 can
  // be (0 is safe, and from 3 up the range is empty); rare, so a branch is cheap here.
  if ((exposed & (PositionBit(1) | PositionBit(2))) != 0) {
    for (int p = 2; p >= 1; --p) {
      const std::uint64_t behind = r.opponents & ~(PositionBit(p + 48) - 1);
      if ((exposed & PositionBit(p)) != 0 && behind != 0) return 31 - std::countl_zero(r.IdsAt(p));
    }
  }
  // The smallest gap with a hit wins; looked at from the largest down without branching, since
  // the gap that hits is anyone's guess.
  std::uint64_t nearest = 0;
  for (int gap = 5; gap >= 0; --gap) {
    const std::uint64_t near = exposed & (r.opponents << gap);
    nearest = Select(near != 0, near, nearest);
  }
  return LowestOf(r.IdsAt(PositionOfBit(std::countr_zero(nearest | std::uint64_t{1} << 63))));  // 62: nobody
}

int Safe(const Roll& r) {
  const std::uint64_t landing = Shifted(r.at, r.dice) & kSafeBits;
  return LowestOf(r.IdsAt(PositionOfBit(63 - std::countl_zero(landing | 1)) - r.dice));  // -1 - dice: nobody
}

// The candidate with the smallest gap (1..4) to an opponent behind it, the lowest id among equals.
int Follow(const Roll& r) {
  std::uint64_t nearest = 0;
  for (int gap = 4; gap >= 1; --gap) {
    const std::uint64_t near = r.at & (r.opponents << gap);
    nearest = Select(near != 0, near, nearest);
  }
  unsigned ids = 0;
  for (int id = 0; id < kPawnsPerPlayer; ++id)
    ids |= static_cast<unsigned>((PositionBit(r.pawns[static_cast<std::size_t>(id)]) & nearest) != 0) << id;
  return LowestOf(ids & r.candidates);
}

int Highest(const Roll& r) { return LowestOf(r.IdsAt(PositionOfBit(63 - std::countl_zero(r.at | 1)))); }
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

namespace {
// The chain after a forced move, for candidates that are not forced: the pawn and the rule, packed
// into one word so that they come back in a register.
struct Choice {
  int pawn = kNoPawn;
  Rule rule = Rule::None;
};

Choice ChooseAmong(const PawnPositions& pawns, const MovablePawns& movable, const OpponentSet& opponents,
                   int dice) {
  const Roll r(pawns, movable.candidates, opponents, dice);
  Choice choice;
  auto decide = [&](int pawn, Rule by) {
    if (pawn == kNoPawn) return false;
    choice = {pawn, by};
    return true;
  };
  decide(Kill(r), Rule::Kill) || (dice == 6 && decide(Open(r), Rule::Open)) ||
      decide(WinBox(r), Rule::WinBox) || decide(Danger(r), Rule::Danger) || decide(Safe(r), Rule::Safe) ||
      decide(Follow(r), Rule::Follow) || decide(Highest(r), Rule::Highest);
  return choice;  // Highest always applies
}
}  // namespace

Decision DecideComputerMove(const PawnPositions& pawns, const MovablePawns& movable, const OpponentSet& opponents,
                            int dice) {
  Decision decision;
  decision.candidates = movable.candidates;
  decision.forced = movable.forced;
  if (movable.empty()) return decision;
  if (movable.forced) {
    decision.choice = movable.candidates.front();
    decision.rule = Rule::Forced;
    return decision;
  }
  const Choice choice = ChooseAmong(pawns, movable, opponents, dice);
  decision.choice = choice.pawn;
  decision.rule = choice.rule;
  return decision;
}

int ComputerPawn(const PawnPositions& pawns, const MovablePawns& movable, const OpponentSet& opponents,
                 int dice) {
  if (movable.empty()) return -1;
  if (movable.forced) return movable.candidates.front();
  return ChooseAmong(pawns, movable, opponents, dice).pawn;
}

}  // namespace ludo::rules
