#include "rules/Moves.h"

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
  const int won = CountWonPawns(pawns);
  if (won == kPawnsPerPlayer) return false;
  return CountOpenPawns(pawns) * 100 / (kPawnsPerPlayer - won) != 0;
}

MovablePawns FindMovablePawns(const PawnPositions& pawns, int dice) {
  MovablePawns result;
  int onPath = 0;
  for (int id = 0; id < kPawnsPerPlayer; ++id) {
    const int p = pawns[static_cast<std::size_t>(id)];
    const bool inYard = p == kYard;
    if (IsWin(p)) continue;
    if (inYard ? dice == 6 : kTotalPosition - p >= dice) {
      result.candidates.push_back(id);
      if (!inYard) ++onPath;
    }
  }
  if (result.candidates.size() == 1) {
    result.forced = true;
  } else if (onPath > 1) {
    // All candidates on one cell (a yard pawn counts as a cell of its own).
    const int first = pawns[static_cast<std::size_t>(result.candidates.front())];
    bool sameCell = true;
    for (int id : result.candidates) sameCell = sameCell && pawns[static_cast<std::size_t>(id)] == first;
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
