#pragma once
// The computer opponent: one fixed sequence of heuristics over the movable pawns. Positions are
// path indices on the computer player's own path; opponent positions are the indices on that
// path of the cells where opponents' pawns stand: 0..50 on the ring, -1 for a pawn on a cell that
// is not on the path (another colour's home column or win box, or the ring cell just behind the
// computer's start).
#include <bit>
#include <cstdint>
#include <optional>
#include <span>

#include "rules/Moves.h"

namespace ludo::rules {

// The heuristic that decided, in the order they are tried after a forced move.
enum class Rule { Forced, Kill, Open, WinBox, Danger, Safe, Follow, Highest, None };
inline constexpr int kRuleCount = 9;

// "forced", "kill", "open", "winbox", "danger", "safe", "follow", "highest", "none".
const char* RuleName(Rule rule);

// The opponent positions the heuristics reason about, as a set (the heuristics only ask whether a
// position is taken, and which taken position is nearest). Positions outside -1..50 cannot be
// held by an opponent's pawn and are ignored.
class OpponentSet {
 public:
  OpponentSet() = default;
  explicit OpponentSet(std::span<const int> positions) {
    for (int p : positions) Add(p);
  }
  void Add(int position) {
    if (position >= kYard && position <= kLastRingIndex) bits_ |= Bit(position);
  }
  bool Empty() const { return bits_ == 0; }  // no opponent pawn on the board
  bool Contains(int position) const {
    return position >= kYard && position <= kLastRingIndex && (bits_ & Bit(position)) != 0;
  }
  // The highest taken position in [low, high] (clamped to -1..50); nothing when none is taken.
  std::optional<int> HighestIn(int low, int high) const {
    if (low < kYard) low = kYard;
    if (high > kLastRingIndex) high = kLastRingIndex;
    if (low > high) return std::nullopt;
    const std::uint64_t window = bits_ & (Mask(high) & ~(Bit(low) - 1));
    if (window == 0) return std::nullopt;
    return 63 - std::countl_zero(window) - 1;
  }
  // The lowest taken position in [low, high] (clamped); nothing when none is taken.
  std::optional<int> LowestIn(int low, int high) const {
    if (low < kYard) low = kYard;
    if (high > kLastRingIndex) high = kLastRingIndex;
    if (low > high) return std::nullopt;
    const std::uint64_t window = bits_ & (Mask(high) & ~(Bit(low) - 1));
    if (window == 0) return std::nullopt;
    return std::countr_zero(window) - 1;
  }
  // Bit q + 1 stands for position q (bit 0 for -1), as kept by `Bits()`.
  static OpponentSet FromBits(std::uint64_t bits) {
    OpponentSet set;
    set.bits_ = bits & Mask(kLastRingIndex);
    return set;
  }
  std::uint64_t Bits() const { return bits_; }

 private:
  static constexpr std::uint64_t Bit(int position) { return std::uint64_t{1} << (position + 1); }
  static constexpr std::uint64_t Mask(int high) { return (Bit(high) << 1) - 1; }  // bits up to `high`
  std::uint64_t bits_ = 0;
};

struct Decision {
  PawnIds candidates;         // movable pawns, pawn-id order
  bool forced = false;
  std::optional<int> choice;  // pawn id; nothing when there is no candidate
  Rule rule = Rule::None;
};

// `PlayAIMove` without the playing: the pawn the computer moves for `dice`, and why.
// `opponents` holds every opponent pawn that stands on the board (empty: none on the board).
Decision DecideComputerMove(const PawnPositions& pawns, const OpponentSet& opponents, int dice);
inline Decision DecideComputerMove(const PawnPositions& pawns, std::span<const int> opponents, int dice) {
  return DecideComputerMove(pawns, OpponentSet(opponents), dice);
}
// The same when the movable pawns of the roll are already known.
Decision DecideComputerMove(const PawnPositions& pawns, const MovablePawns& movable, const OpponentSet& opponents,
                            int dice);

// Only the pawn of that decision (-1 when there is no candidate), for simulations: a whole
// `Decision` is assembled in memory field by field, which costs more than the choice itself.
int ComputerPawn(const PawnPositions& pawns, const MovablePawns& movable, const OpponentSet& opponents,
                 int dice);

// The single heuristics, each over `candidates` in pawn-id order; nothing when it does not apply.
//
// Kill: the first candidate whose position + dice is an opponent position (a yard pawn counts with
// position -1; whether the cell is safe or holds a block is not considered).
std::optional<int> GetAIPawnToKillOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                           const OpponentSet& opponents, int dice);
// Open: the first candidate in the yard.
std::optional<int> GetAIPawnToOpen(const PawnPositions& pawns, const PawnIds& candidates);
// Win box: the first candidate that lands exactly on the win box.
std::optional<int> GetAIPawnToSetWinBox(const PawnPositions& pawns, const PawnIds& candidates, int dice);
// Danger: over the candidates not on a safe cell, by ascending position, and the opponent
// positions q in descending order, with best = 56: the candidate is taken (and best = gap) when
// its gap g = position - q is below -47 (an opponent behind it across the start of the path) or
// 0 <= g <= 5 and g < best. The last candidate taken wins.
std::optional<int> GetAIInsucurePawn(const PawnPositions& pawns, const PawnIds& candidates,
                                     const OpponentSet& opponents);
// Safe: of the candidates landing on a safe index, the one with the highest position.
std::optional<int> GetAIPawnToMoveSafeCell(const PawnPositions& pawns, const PawnIds& candidates, int dice);
// Follow: the candidate with the smallest gap (at most 4) to an opponent position below its own;
// the first among equal gaps.
std::optional<int> GetAIPawnToFollowOpponent(const PawnPositions& pawns, const PawnIds& candidates,
                                             const OpponentSet& opponents);
// Highest: the candidate with the highest position, the first among equals.
std::optional<int> GetAIHighestIndexPawn(const PawnPositions& pawns, const PawnIds& candidates);

}  // namespace ludo::rules
