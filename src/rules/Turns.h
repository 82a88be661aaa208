#pragma once
// Turn order of games on the phone: the rotation through the seats, the extra turns for a six, a
// capture and a pawn reaching the win box, and the rule of three sixes.
#include <bit>
#include <optional>
#include <span>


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
  // Without branches: a six is as good as random.
  const bool six = value == 6;
  flags.Player6Count = (flags.Player6Count + 1) * six;
  flags.IsPlayerGet6 &= six;
  flags.IsPlayerBite &= six;
  flags.IsPlayerPawnInWinBox &= six;
  return flags.Player6Count >= player6MaxLimit;
}

// The movable pawns of a (non-void) roll were computed: the six flag is raised for a six that has a
// move to play, and cleared otherwise; the capture flag is cleared.
inline void NoteRollCandidates(TurnFlags& flags, int value, bool hasCandidates) {
  flags.IsPlayerBite = false;
  flags.IsPlayerGet6 = (value == 6) & hasCandidates;
}

// At the end of a turn: does the same player roll again? Yes after a six, a capture or a pawn
// reaching the win box, unless the player has just finished or the sixes limit is reached. When it
// does, the capture and win-box flags are consumed (the six count is kept); when the turn passes
// the flags are reset for the next player.
inline bool TakeExtraTurn(TurnFlags& flags, bool currentFinished, int player6MaxLimit = kDefaultPlayer6MaxLimit) {
  const bool earned = flags.IsPlayerGet6 | flags.IsPlayerBite | flags.IsPlayerPawnInWinBox;
  if (earned & !currentFinished & (flags.Player6Count < player6MaxLimit)) {
    flags.IsPlayerPawnInWinBox = false;
    flags.IsPlayerBite = false;
    return true;
  }
  flags.Reset();
  return false;
}

// `turnPlayerList`: the seated positions in ascending order; the player who just played moves to
// the end and the next turn is the first entry that has not finished.
//
// The player who just played is always the list's first unfinished entry, so moving it to the end
// only turns the unfinished entries round: they stay in cyclic seat order, and the next turn is
// the first unfinished seat after the last one, cyclically. That is kept as two bit sets of table
// positions instead of a list that is shuffled on every turn.
class TurnRotation {
 public:
  TurnRotation() = default;
  // `GetDefaultTurnList`: one entry per seated position (0..3).
  explicit TurnRotation(std::span<const int> seatedPositions) {
    for (int p : seatedPositions)
      if (p >= 0 && p < kSeats) seated_ |= 1u << p;
  }

  // `ManageTurnList`: with no last turn the first seated position; otherwise the first unfinished
  // position after `lastTurn` in cyclic order (`lastTurn` itself when it is the only one left).
  // Nothing when every entry has finished.
  std::optional<int> ManageTurnList(std::optional<int> lastTurn) const {
    if (seated_ == 0) return std::nullopt;
    if (!lastTurn) return std::countr_zero(seated_);  // a fresh list: the first seated position starts
    const unsigned open = seated_ & ~won_;
    if (open == 0) return std::nullopt;
    // The open seats doubled into eight bits and turned so that the seat after `lastTurn` comes
    // first: the lowest bit left is the next open seat (`lastTurn` itself comes last). Four seats:
    // the remainders are masks (also for a negative position, as unsigned).
    const unsigned after = (static_cast<unsigned>(*lastTurn) + 1) & (kSeats - 1);
    const unsigned turned = (open | open << kSeats) >> after;
    return static_cast<int>((after + static_cast<unsigned>(std::countr_zero(turned | 1u << kSeats))) & (kSeats - 1));
  }

  // The entry's `IsWin`.
  void SetWin(int position) {
    if (position >= 0 && position < kSeats) won_ |= seated_ & (1u << position);
  }
  bool IsWin(int position) const { return position >= 0 && position < kSeats && (won_ >> position & 1) != 0; }

 private:
  static constexpr int kSeats = 4;
  static_assert((kSeats & (kSeats - 1)) == 0, "seat remainders are taken as masks");
  static constexpr unsigned kAllSeats = (1u << kSeats) - 1;
  unsigned seated_ = 0;  // bit = table position
  unsigned won_ = 0;
};

}  // namespace ludo::rules
