#include "rules/Moves.h"

#include <bit>

namespace ludo::rules {

int CountOpenPawns(const PawnPositions& pawns) {
  int open = 0;
  for (int p : pawns)
    if (p >= 0 && !IsWin(p)) ++open;
  return open;
}

int CountWonPawns(const PawnPositions& pawns) {
  int won = 0;
  for (int p : pawns)
    if (IsWin(p)) ++won;
  return won;
}

bool AllPawnsWon(const PawnPositions& pawns) { return CountWonPawns(pawns) == kPawnsPerPlayer; }

bool HasPawnOut(const PawnPositions& pawns) {
  // open * 100 / (4 - won) is not 0 exactly when at least one pawn is open.
  bool out = false;
  for (int p : pawns) out = out || (p >= 0 && p < kTotalPosition);
  return out;
}

MovablePawns FindMovablePawns(const PawnPositions& pawns, int dice) {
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

std::optional<int> MoveTarget(int position, int dice) {
  if (dice < 1 || dice > 6) return std::nullopt;
  if (position == kYard) return dice == 6 ? std::optional<int>(0) : std::nullopt;
  if (position < 0 || position >= kTotalPosition || kTotalPosition - position < dice) return std::nullopt;
  return position + dice;
}

}  // namespace ludo::rules
