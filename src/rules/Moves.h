#pragma once
// Which pawns may move for a rolled value, where a move ends, and what a landing captures.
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

// Pawns that have left the yard and not yet reached the win box.
int CountOpenPawns(const PawnPositions& pawns);
int CountWonPawns(const PawnPositions& pawns);
bool AllPawnsWon(const PawnPositions& pawns);
// "Has a pawn out": at least one pawn on the path that has not won. Decides the boosted dice.
bool HasPawnOut(const PawnPositions& pawns);

struct MovablePawns {
  PawnIds candidates;  // pawn-id order
  // Forced: a single candidate, or several candidates on the path that all stand on one cell.
  // A forced move plays the first candidate without asking.
  bool forced = false;
  bool empty() const { return candidates.empty(); }
};

// The candidates for value `dice` (1..6): pawns on the path that have not won and have at least
// `dice` cells left; with a six also the pawns in the yard.
MovablePawns FindMovablePawns(const PawnPositions& pawns, int dice);

// Where a pawn at `position` ends with `dice`: a pawn in the yard opens onto index 0 with a six
// only; a pawn on the path moves exactly `dice` cells and may end on the win box but not beyond.
// Nothing when the move is not allowed.
std::optional<int> MoveTarget(int position, int dice);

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
