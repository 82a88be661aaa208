#pragma once
// Turn order of games on the phone: the rotation through the seats, the extra turns for a six, a
// capture and a pawn reaching the win box, and the rule of three sixes.
#include <optional>
#include <span>

#include "rules/StaticVector.h"

namespace ludo::rules {

inline constexpr int kDefaultPlayer6MaxLimit = 3;

// What the current turn holder's last roll and move earned.
struct TurnFlags {
  int Player6Count = 0;               // sixes in a row of the current turn holder, across extra turns
  bool IsPlayerGet6 = false;          // the last roll was a six with a move to play
  bool IsPlayerBite = false;          // the last move captured
  bool IsPlayerPawnInWinBox = false;  // the last move reached the win box

  // `ResetTurnProperties`: a new turn holder starts from nothing.
  void Reset() { *this = TurnFlags{}; }
};

// A roll of the turn holder completed with `value`: counts the six (any other value clears the
// count and the flags). True when the roll is void: the limit of sixes in a row is reached, no
// pawn may move and the turn passes.
inline bool CountSixes(TurnFlags& flags, int value, int player6MaxLimit = kDefaultPlayer6MaxLimit) {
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

// The movable pawns of a (non-void) roll were computed: the six flag is raised for a six that has a
// move to play, and cleared otherwise; the capture flag is cleared.
inline void NoteRollCandidates(TurnFlags& flags, int value, bool hasCandidates) {
  flags.IsPlayerBite = false;
  flags.IsPlayerGet6 = value == 6 && hasCandidates;
}

// At the end of a turn: does the same player roll again? Yes after a six, a capture or a pawn
// reaching the win box, unless the player has just finished or the sixes limit is reached. When it
// does, the capture and win-box flags are consumed (the six count is kept); when the turn passes
// the flags are reset for the next player.
inline bool TakeExtraTurn(TurnFlags& flags, bool currentFinished, int player6MaxLimit = kDefaultPlayer6MaxLimit) {
  const bool earned = flags.IsPlayerGet6 || flags.IsPlayerBite || flags.IsPlayerPawnInWinBox;
  if (earned && !currentFinished && flags.Player6Count < player6MaxLimit) {
    flags.IsPlayerPawnInWinBox = false;
    flags.IsPlayerBite = false;
    return true;
  }
  flags.Reset();
  return false;
}

// `turnPlayerList`: the seated positions in ascending order; the player who just played moves to
// the end and the next turn is the first entry that has not finished.
class TurnRotation {
 public:
  TurnRotation() = default;
  // `GetDefaultTurnList`: one entry per seated position, sorted ascending.
  explicit TurnRotation(std::span<const int> seatedPositions) {
    for (int p : seatedPositions) initial_.push_back(p);
    initial_.stable_sort([](int a, int b) { return a < b; });
    for (int p : initial_) entries_.push_back({p, false});
  }

  // `ManageTurnList`: with no last turn the first seated position; otherwise `lastTurn` moves to
  // the end and the first unfinished entry is returned. Nothing when every entry has finished.
  std::optional<int> ManageTurnList(std::optional<int> lastTurn) {
    if (entries_.empty()) return std::nullopt;
    if (!lastTurn) return initial_.front();  // a fresh list: the first seated position starts
    // Move the last turn to the end, keeping the others in order.
    std::size_t at = 0;
    while (at < entries_.size() && entries_[at].position != *lastTurn) ++at;
    if (at < entries_.size()) {
      const Entry moved = entries_[at];
      for (std::size_t i = at + 1; i < entries_.size(); ++i) entries_[i - 1] = entries_[i];
      entries_[entries_.size() - 1] = moved;
    }
    for (const Entry& e : entries_)
      if (!e.isWin) return e.position;
    return std::nullopt;
  }

  // The entry's `IsWin`.
  void SetWin(int position) {
    for (Entry& e : entries_)
      if (e.position == position) e.isWin = true;
  }
  bool IsWin(int position) const {
    for (const Entry& e : entries_)
      if (e.position == position) return e.isWin;
    return false;
  }
  // Current order of the list (for display and tests).
  StaticVector<int, 4> Order() const {
    StaticVector<int, 4> order;
    for (const Entry& e : entries_) order.push_back(e.position);
    return order;
  }

 private:
  struct Entry {
    int position = 0;
    bool isWin = false;
  };
  StaticVector<Entry, 4> entries_;
  StaticVector<int, 4> initial_;
};

}  // namespace ludo::rules
