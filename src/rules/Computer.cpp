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
// and one AND over all candidates at once.
//
// Every heuristic answers the set of positions whose candidates it would move (empty when it does
// not apply); the pawn is then the lowest candidate id standing there. So the whole chain is worked
// out as sets, the first non-empty one taken without a branch, and the pawn looked up once: which
// heuristic decides is as good as random from roll to roll, and a chain of tests that stops at the
// first one that applies would mostly be mispredicted.
constexpr std::uint64_t PositionBit(int position) {
  const auto bit = static_cast<unsigned>(position + 1);
  return static_cast<std::uint64_t>(bit < 64) << (bit & 63);
}
// `then` when `condition`, else `otherwise`: both are at hand, so this is a conditional move.
constexpr std::uint64_t Select(bool condition, std::uint64_t then, std::uint64_t otherwise) {
  return condition ? then : otherwise;
}
// `first` unless it is empty. The first non-empty one of several sets is found pairwise, in a
// tree rather than a chain, so that the answer is a few conditional moves deep. Which heuristic
// applies is as good as random from roll to roll, but the compiler turns most such choices into
// branches (and ignores hints that they are coin flips), so on x86-64 the move is written out.
inline std::uint64_t Either(std::uint64_t first, std::uint64_t second) {
#if defined(__x86_64__)
  asm("test %[first], %[first]\n\tcmovne %[first], %[second]"
      : [second] "+r"(second)
      : [first] "r"(first)
      : "cc");
  return second;
#else
  return first != 0 ? first : second;
#endif
}
constexpr std::uint64_t Shifted(std::uint64_t bits, int by) { return by >= 0 && by < 64 ? bits << by : 0; }
constexpr std::uint64_t ShiftedDown(std::uint64_t bits, int by) {
  return by >= 0 && by < 64 ? bits >> by : 0;
}
constexpr std::uint64_t LowestBit(std::uint64_t bits) { return bits & (std::uint64_t{0} - bits); }
// Without a test for an empty set (a branch that would follow the dice): the top bit of bits | 1 is
// the top bit of a set that is not empty, and only the 1 itself when it is, which the AND drops.
constexpr std::uint64_t HighestBit(std::uint64_t bits) {
  return (std::uint64_t{1} << 63 >> std::countl_zero(bits | 1)) & bits;
}
constexpr std::uint64_t kYardBit = PositionBit(kYard);
constexpr std::uint64_t kSafeBits = detail::SafeMask() << 1;  // safe path indices (the yard aside)

// One roll as the heuristics see it.
struct Roll {
  Roll(const PawnPositions& p, const PawnIds& ids, const OpponentSet& o, int d)
      : candidates(ids.Bits()), opponents(o.Bits()), dice(d) {
    for (int id = 0; id < kPawnsPerPlayer; ++id) {
      const auto i = static_cast<std::size_t>(id);
      bits[i] = PositionBit(p[i]) & (std::uint64_t{0} - (candidates >> id & 1));
      at |= bits[i];
    }
  }
  // The movable pawns of a roll stand in the yard or on the path short of the win box (-1..55),
  // so their bits need no range test (the shift is kept in range all the same).
  struct Movable {};
  Roll(Movable, const PawnPositions& p, const PawnIds& ids, const OpponentSet& o, int d)
      : candidates(ids.Bits()), opponents(o.Bits()), dice(d) {
    for (int id = 0; id < kPawnsPerPlayer; ++id) {
      const auto i = static_cast<std::size_t>(id);
      bits[i] = static_cast<std::uint64_t>(candidates >> id & 1) << ((p[i] + 1) & 63);
      at |= bits[i];
    }
  }
  // The candidates standing at any of `positions` (bit = pawn id).
  unsigned IdsIn(std::uint64_t positions) const {
    unsigned ids = 0;
    for (int id = 0; id < kPawnsPerPlayer; ++id)
      ids |= static_cast<unsigned>((bits[static_cast<std::size_t>(id)] & positions) != 0) << id;
    return ids;
  }

  unsigned candidates;                                // bit = pawn id
  std::array<std::uint64_t, kPawnsPerPlayer> bits{};  // each candidate's position (0 for the others)
  std::uint64_t at = 0;                               // the candidates' positions
  std::uint64_t opponents;                            // the opponents' positions
  int dice;
};

// The lowest and highest id of a set of pawns, or kNoPawn for none.
constexpr int LowestOf(unsigned ids) { return ids != 0 ? std::countr_zero(ids) : kNoPawn; }
constexpr int HighestOf(unsigned ids) { return ids != 0 ? 31 - std::countl_zero(ids) : kNoPawn; }

// Kill: the candidates whose move ends on an opponent.
std::uint64_t Kill(const Roll& r) { return ShiftedDown(Shifted(r.at, r.dice) & r.opponents, r.dice); }

// Open: the candidates in the yard (the chain asks only after a six).
std::uint64_t Open(const Roll& r) { return r.at & kYardBit; }

std::uint64_t WinBox(const Roll& r) { return r.at & PositionBit(kTotalPosition - r.dice); }

// The positions whose candidates a heuristic moves, and whether it takes the highest id there
// (`last`) rather than the lowest.
struct Pick {
  std::uint64_t positions = 0;
  bool last = false;
};

// Danger, judged over the exposed candidates by ascending position (pawn-id order among equals):
// each one with an opponent across the start of the path behind it (gap below -47) is taken and
// sets a negative best gap that no later gap from 0 up beats; otherwise the smallest gap from 0 to
// 5 wins, the first of equal ones. So: the last such "across" candidate in that order if there is
// one (its position, taken with its highest id), else the lowest of the positions nearest to an
// opponent behind them.
Pick Danger(const Roll& r) {
  const std::uint64_t exposed = r.at & ~kSafeBits & ~kYardBit;
  // Across: a candidate at 1 or 2 with an opponent at its position + 48 .. 50. Only 1 and 2 can
  // be (0 is safe, and from 3 up the range is empty); 2 is judged after 1, so it wins.
  const bool acrossAt2 = ((exposed & PositionBit(2)) != 0) & ((r.opponents >> (2 + 48 + 1)) != 0);
  const bool acrossAt1 = ((exposed & PositionBit(1)) != 0) & ((r.opponents >> (1 + 48 + 1)) != 0);
  auto near = [&](int gap) { return exposed & (r.opponents << gap); };
  const std::uint64_t nearest =
      Either(Either(Either(near(0), near(1)), Either(near(2), near(3))), Either(near(4), near(5)));
  Pick set;
  set.positions = Select(acrossAt2, PositionBit(2), Select(acrossAt1, PositionBit(1), LowestBit(nearest)));
  set.last = acrossAt2 | acrossAt1;
  return set;
}

// Safe: the highest of the candidates' positions from which the move ends on a safe index.
std::uint64_t Safe(const Roll& r) {
  return ShiftedDown(HighestBit(Shifted(r.at, r.dice) & kSafeBits), r.dice);
}

// Follow: the candidates with the smallest gap (1..4) to an opponent behind them.
std::uint64_t Follow(const Roll& r) {
  auto near = [&](int gap) { return r.at & (r.opponents << gap); };
  return Either(Either(near(1), near(2)), Either(near(3), near(4)));
}

// Highest: the candidates at the highest position.
std::uint64_t Highest(const Roll& r) { return HighestBit(r.at); }

int PawnAt(const Roll& r, std::uint64_t positions) { return LowestOf(r.IdsIn(positions)); }
int PawnAt(const Roll& r, const Pick& set) {
  const unsigned ids = r.IdsIn(set.positions);
  return set.last ? HighestOf(ids) : LowestOf(ids);
}
}  // namespace

std::optional<int> GetAIPawnToKillOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                           const OpponentSet& opponents, int dice) {
  const Roll r(pawns, candidates, opponents, dice);
  return AsChoice(PawnAt(r, Kill(r)));
}

std::optional<int> GetAIPawnToOpen(const PawnPositions& pawns, const PawnIds& candidates) {
  const Roll r(pawns, candidates, OpponentSet(), 6);
  return AsChoice(PawnAt(r, Open(r)));
}

std::optional<int> GetAIPawnToSetWinBox(const PawnPositions& pawns, const PawnIds& candidates, int dice) {
  const Roll r(pawns, candidates, OpponentSet(), dice);
  return AsChoice(PawnAt(r, WinBox(r)));
}

std::optional<int> GetAIInsucurePawn(const PawnPositions& pawns, const PawnIds& candidates,
                                     const OpponentSet& opponents) {
  const Roll r(pawns, candidates, opponents, 0);
  return AsChoice(PawnAt(r, Danger(r)));
}

std::optional<int> GetAIPawnToMoveSafeCell(const PawnPositions& pawns, const PawnIds& candidates, int dice) {
  const Roll r(pawns, candidates, OpponentSet(), dice);
  return AsChoice(PawnAt(r, Safe(r)));
}

std::optional<int> GetAIPawnToFollowOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                             const OpponentSet& opponents) {
  const Roll r(pawns, candidates, opponents, 0);
  return AsChoice(PawnAt(r, Follow(r)));
}

std::optional<int> GetAIHighestIndexPawn(const PawnPositions& pawns, const PawnIds& candidates) {
  const Roll r(pawns, candidates, OpponentSet(), 0);
  return AsChoice(PawnAt(r, Highest(r)));
}

Decision DecideComputerMove(const PawnPositions& pawns, const OpponentSet& opponents, int dice) {
  return DecideComputerMove(pawns, FindMovablePawns(pawns, dice), opponents, dice);
}

namespace {
// The chain after a forced move, for candidates that are not forced: every heuristic's set at once.
struct Chain {
  explicit Chain(const Roll& r)
      : kill(Kill(r)),
        open(Select(r.dice == 6, Open(r), 0)),
        winBox(WinBox(r)),
        danger(Danger(r)),
        safe(Safe(r)),
        follow(Follow(r)),
        highest(Highest(r)) {}

  // The set of the first heuristic that applies (Highest always does).
  Pick Chosen() const {
    const std::uint64_t early = Either(Either(kill, open), winBox);
    return {Either(Either(early, danger.positions), Either(Either(safe, follow), highest)),
            static_cast<bool>(danger.last & (early == 0))};
  }
  Rule Decider() const {
    if (kill != 0) return Rule::Kill;
    if (open != 0) return Rule::Open;
    if (winBox != 0) return Rule::WinBox;
    if (danger.positions != 0) return Rule::Danger;
    if (safe != 0) return Rule::Safe;
    if (follow != 0) return Rule::Follow;
    return Rule::Highest;
  }

  std::uint64_t kill, open, winBox;
  Pick danger;
  std::uint64_t safe, follow, highest;
};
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
  const Roll r(Roll::Movable{}, pawns, movable.candidates, opponents, dice);
  const Chain chain(r);
  decision.choice = PawnAt(r, chain.Chosen());
  decision.rule = chain.Decider();
  return decision;
}

int ComputerPawn(const PawnPositions& pawns, const MovablePawns& movable, const OpponentSet& opponents,
                 int dice) {
  if (movable.empty()) return -1;
  if (movable.forced) return movable.candidates.front();
  const Roll r(Roll::Movable{}, pawns, movable.candidates, opponents, dice);
  return PawnAt(r, Chain(r).Chosen());
}

}  // namespace ludo::rules
