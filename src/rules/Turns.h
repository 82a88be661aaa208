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
bool CountSixes(TurnFlags& flags, int value, int player6MaxLimit = kDefaultPlayer6MaxLimit);

// The movable pawns of a (non-void) roll were computed: the six flag is raised for a six that has a
// move to play, and cleared otherwise; the capture flag is cleared.
void NoteRollCandidates(TurnFlags& flags, int value, bool hasCandidates);

// At the end of a turn: does the same player roll again? Yes after a six, a capture or a pawn
// reaching the win box, unless the player has just finished or the sixes limit is reached. When it
// does, the capture and win-box flags are consumed (the six count is kept); when the turn passes
// the flags are reset for the next player.
bool TakeExtraTurn(TurnFlags& flags, bool currentFinished, int player6MaxLimit = kDefaultPlayer6MaxLimit);

// `turnPlayerList`: the seated positions in ascending order; the player who just played moves to
// the end and the next turn is the first entry that has not finished.
class TurnRotation {
 public:
  TurnRotation() = default;
  // `GetDefaultTurnList`: one entry per seated position, sorted ascending.
  explicit TurnRotation(std::span<const int> seatedPositions);

  // `ManageTurnList`: with no last turn the first seated position; otherwise `lastTurn` moves to
  // the end and the first unfinished entry is returned. Nothing when every entry has finished.
  std::optional<int> ManageTurnList(std::optional<int> lastTurn);

  void SetWin(int position);  // the entry's `IsWin`
  bool IsWin(int position) const;
  // Current order of the list (for display and tests).
  StaticVector<int, 4> Order() const;

 private:
  struct Entry {
    int position = 0;
    bool isWin = false;
  };
  StaticVector<Entry, 4> entries_;
  StaticVector<int, 4> initial_;
};

}  // namespace ludo::rules
