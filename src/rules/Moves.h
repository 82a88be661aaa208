#pragma once
// Which pawns may move for a rolled value, where a move ends, and what a landing captures.
#include <bit>
#include <optional>
#include <span>

#include "rules/Board.h"
#include "rules/StaticVector.h"

namespace ludo::rules {

// Path index of each of a player's pawns, by pawn id (kYard in the yard, kTotalPosition when won).
using PawnPositions = std::array<int, kPawnsPerPlayer>;
// Pawn ids, in pawn-id order.
using PawnIds = StaticVector<int, kPawnsPerPlayer>;

constexpr bool IsWin(int position) { return position == kTotalPosition; }


struct MovablePawns {
  PawnIds candidates;  // pawn-id order
  // Forced: a single candidate, or several candidates on the path that all stand on one cell.
  // A forced move plays the first candidate without asking.
  bool forced = false;
  bool empty() const { return candidates.empty(); }
};

// Pawns that have left the yard and not yet reached the win box.
inline int CountOpenPawns(const PawnPositions& pawns) {
  int open = 0;
  for (int p : pawns)
    if (p >= 0 && !IsWin(p)) ++open;
  return open;
}

inline int CountWonPawns(const PawnPositions& pawns) {
  int won = 0;
  for (int p : pawns)
    if (IsWin(p)) ++won;
  return won;
}

inline bool AllPawnsWon(const PawnPositions& pawns) { return CountWonPawns(pawns) == kPawnsPerPlayer; }

// "Has a pawn out": at least one pawn on the path that has not won. Decides the boosted dice.
inline bool HasPawnOut(const PawnPositions& pawns) {
  // open * 100 / (4 - won) is not 0 exactly when at least one pawn is open.
  bool out = false;
  for (int p : pawns) out = out || (p >= 0 && p < kTotalPosition);
  return out;
}

// The candidates for value `dice` (1..6): pawns on the path that have not won and have at least
// `dice` cells left; with a six also the pawns in the yard. Inline: it runs on every roll.
inline MovablePawns FindMovablePawns(const PawnPositions& pawns, int dice) {
  MovablePawns result;
  if (dice < 1 || dice > 6) return result;
  // Bit masks of the candidates and of those on the path, built without branching on the pawns:
  // in the yard only a six opens; on the path the move must end at or before the win box (a pawn
  // already there has no cell left).
  const bool six = dice == 6;
  unsigned movable = 0, onPath = 0;
  for (int id = 0; id < kPawnsPerPlayer; ++id) {
    const int p = pawns[static_cast<std::size_t>(id)];
    const bool inYard = p < 0;
    const bool fits = p + dice <= kTotalPosition;
    movable |= static_cast<unsigned>((inYard & six) | (!inYard & fits)) << id;
    onPath |= static_cast<unsigned>(!inYard & fits) << id;
  }
  for (unsigned m = movable; m != 0; m &= m - 1) result.candidates.push_back(std::countr_zero(m));

  if (result.candidates.size() == 1) {
    result.forced = true;
  } else if (movable == onPath && result.candidates.size() > 1) {
    // Several candidates, none in the yard: forced when they all stand on one cell.
    const int first = pawns[static_cast<std::size_t>(result.candidates.front())];
    bool sameCell = true;
    for (int id : result.candidates) sameCell &= pawns[static_cast<std::size_t>(id)] == first;
    result.forced = sameCell;
  }
  return result;
}

// Where a pawn at `position` ends with `dice`: a pawn in the yard opens onto index 0 with a six
// only; a pawn on the path moves exactly `dice` cells and may end on the win box but not beyond.
// Nothing when the move is not allowed.
inline std::optional<int> MoveTarget(int position, int dice) {
  if (dice < 1 || dice > 6) return std::nullopt;
  if (position == kYard) return dice == 6 ? std::optional<int>(0) : std::nullopt;
  if (position < 0 || position >= kTotalPosition || kTotalPosition - position < dice) return std::nullopt;
  return position + dice;
}

// Indices (into `owners`, in list order) of the pawns on a cell that a pawn of `mover` captures by
// landing there: nothing on a safe cell or a cell with fewer than two pawns (the mover included);
// otherwise every other player's pawn that stands alone for its player. Two or more pawns of one
// player form a block that is never captured. `owners` lists the owner of every pawn on the cell,
// the mover's pawn included.
template <typename Owner>
StaticVector<int, 16> FindInsecurePawns(bool cellIsSafe, std::span<const Owner> owners, const Owner& mover) {
  StaticVector<int, 16> captured;
  if (cellIsSafe || owners.size() < 2) return captured;
  for (std::size_t i = 0; i < owners.size() && i < 16; ++i) {
    if (owners[i] == mover) continue;
    int sameOwner = 0;
    for (const Owner& other : owners)
      if (other == owners[i]) ++sameOwner;
    if (sameOwner == 1) captured.push_back(static_cast<int>(i));
  }
  return captured;
}

}  // namespace ludo::rules
