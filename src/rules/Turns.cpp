/*
 * Decides who rolls next on the phone. CountSixes and then NoteRollCandidates turn a roll into
 * flags; TakeExtraTurn reads these, with the win-box and capture flags, to let the holder roll
 * again or to clear them. TurnRotation keeps the seats in a list and picks the next one that has
 * not finished.
 */
#include "rules/Turns.h"

#include <algorithm>

namespace ludo::rules {

// With a limit of 3, the third six in a row brings the count to 3 and returns true; a 4 in between
// starts again from 0.
bool CountSixes(TurnFlags& flags, int value, int player6MaxLimit) {
  if (value == 6) {
    flags.Player6Count += 1;
  } else {
    flags.Player6Count = 0;
    flags.IsPlayerGet6 = false;
    flags.IsPlayerBite = false;
    flags.IsPlayerPawnInWinBox = false;
  }
  return flags.Player6Count >= player6MaxLimit;
}

void NoteRollCandidates(TurnFlags& flags, int value, bool hasCandidates) {
  flags.IsPlayerBite = false;
  flags.IsPlayerGet6 = value == 6 && hasCandidates;
}

bool TakeExtraTurn(TurnFlags& flags, bool currentFinished, int player6MaxLimit) {
  const bool earned = flags.IsPlayerGet6 || flags.IsPlayerBite || flags.IsPlayerPawnInWinBox;
  if (earned && !currentFinished && flags.Player6Count < player6MaxLimit) {
    flags.IsPlayerPawnInWinBox = false;
    flags.IsPlayerBite = false;
    return true;
  }
  flags.Reset();
  return false;
}

TurnRotation::TurnRotation(std::span<const int> seatedPositions) {
  for (int p : seatedPositions) initial_.push_back(p);
  std::sort(initial_.begin(), initial_.end());
  for (int p : initial_) entries_.push_back({p, false});
}

// With entries 0, 1, 2, 3 and last turn 0, the list becomes 1, 2, 3, 0 and 1 is next, or 2 if 1
// has won. Winners keep their entries and are passed over.
std::optional<int> TurnRotation::ManageTurnList(std::optional<int> lastTurn) {
  if (entries_.empty()) return std::nullopt;
  if (!lastTurn) {
    // A fresh default list: the first seated position starts.
    return initial_.front();
  }
  // Move the last turn to the end, keeping the others in order.
  auto* it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.position == *lastTurn; });
  if (it != entries_.end()) {
    const Entry moved = *it;
    std::copy(it + 1, entries_.end(), it);
    *(entries_.end() - 1) = moved;
  }
  for (const Entry& e : entries_)
    if (!e.isWin) return e.position;
  return std::nullopt;
}

void TurnRotation::SetWin(int position) {
  for (Entry& e : entries_)
    if (e.position == position) e.isWin = true;
}

bool TurnRotation::IsWin(int position) const {
  for (const Entry& e : entries_)
    if (e.position == position) return e.isWin;
  return false;
}

StaticVector<int, 4> TurnRotation::Order() const {
  StaticVector<int, 4> order;
  for (const Entry& e : entries_) order.push_back(e.position);
  return order;
}

}  // namespace ludo::rules
