#pragma once
// A whole game on the phone as a value: seats, pawns, dice counters, turn flags and rotation, driven
// by the same steps the table performs. The table animates and waits between the steps; the
// simulator and tests call them back to back.
//
//   auto turn = game.GetPlayerTurn(rng);          // whose turn, with the value already drawn
//   auto roll = game.OnDiceRolled(turn->DiceNumber);
//   if (!roll.voidRoll && !roll.movable.empty()) {
//     int pawn = ...;                              // a tap, or game.DecideComputerMove(value).choice
//     auto move = game.MovePawn(pawn, value);      // captures, win box, ranks (nothing if illegal)
//   }
//   ... until GetPlayerTurn returns nothing; then game.Ranking().
#include <cstdint>
#include <optional>
#include <vector>

#include "rules/Computer.h"
#include "rules/Dice.h"
#include "rules/Moves.h"
#include "rules/Turns.h"

namespace ludo::rules {

// Stored and wire values; never renumber.
enum class PlayerState { ACTIVE = 0, INACTIVE = 1, WIN = 2 };

// The home area (screen corner) of the seat at table `position` when the local user sits at
// `localPosition`: the local seat comes to area 0 and the others follow in position order
// (local user at 2: positions 2, 3, 0, 1 sit at areas 0, 1, 2, 3).
constexpr int HomeAreaFor(int position, int localPosition) {
  return ((position - localPosition) % kHomeCount + kHomeCount) % kHomeCount;
}

struct GameSetup {
  StaticVector<int, 4> positions;  // seated table positions (0 and 2 for two players; 0..3 for four)
  int maxPlayer = 4;               // rank given to the player left over at the end
  int localPosition = 0;           // the local user's position: its seat sits at home area 0
  int player6MaxLimit = kDefaultPlayer6MaxLimit;

  // 2 -> positions 0, 2; 3 -> 0, 1, 2; anything else -> 0, 1, 2, 3. maxPlayer = the count.
  static GameSetup ForPlayers(int players);
};

struct SeatState {
  bool seated = false;
  int position = -1;
  int homeArea = -1;
  PlayerState state = PlayerState::INACTIVE;
  int rank = 0;  // 0 until finished
  PawnPositions pawns{kYard, kYard, kYard, kYard};
  DiceInfoData dice;
};

struct TurnStart {
  int Pos = 0;            // seat position of the turn holder
  int DiceNumber = 0;     // the value the die will show
  DiceList list = DiceList::B;
  bool again = false;     // an extra turn of the same player
};

struct RollResult {
  bool voidRoll = false;  // the last of too many sixes in a row: nothing moves, the turn passes
  MovablePawns movable;   // empty when void or when nothing can move (the turn passes)
};

struct CapturedPawn {
  int Pos = 0;       // owner's seat position
  int pawnId = 0;
  int fromPosition = 0;  // index on the owner's path where it was captured
};

struct MoveResult {
  int pawnId = 0;
  int fromPosition = kYard;
  int toPosition = kYard;
  int cellId = -1;
  bool reachedWinBox = false;
  bool finished = false;  // all four pawns of the mover have won
  int rank = 0;           // the mover's rank when finished
  StaticVector<CapturedPawn, kHomeCount - 1> captured;  // at most one lone pawn per opponent
};

struct RankEntry {
  int Pos = 0;
  int Rank = 0;  // finishing rank, or maxPlayer for the player left over
};

class LocalGame {
 public:
  explicit LocalGame(const GameSetup& setup);

  // Ends the current turn and gives the next one, with its value drawn (`GetPlayerTurn`): the same
  // player again after a six, a capture or a pawn in the win box; otherwise the next unfinished
  // seat. Nothing once a single active player is left: the game is over.
  std::optional<TurnStart> GetPlayerTurn(Rng& rng);
  // The same turn change without the draw, for a game whose dice come from elsewhere (a server's):
  // `DiceNumber` stays 0 and the seat's dice counters are left alone.
  std::optional<TurnStart> NextTurn();

  // The player at `position` gives up (left or was removed): its pawns go off the board, it gets
  // no more turns and no rank, and a game with a single active player left is over.
  void Retire(int position);
  // The turn holder lost its turn (it did not act in time): nothing it earned carries over.
  void ForfeitTurn() { flags_.Reset(); }
  // A stored game goes on: `position` holds the turn with these flags (pawns placed beforehand).
  void ResumeTurn(int position, const TurnFlags& flags);

  // The turn holder's die showed `value`: counts sixes, then finds the movable pawns.
  RollResult OnDiceRolled(int value);

  // Plays pawn `pawnId` of the turn holder for `value`: moves it, marks the win box and the
  // player's finish, and captures. Nothing changes (and nothing is returned) for a pawn id the seat
  // does not have or a move the value does not allow.
  std::optional<MoveResult> MovePawn(int pawnId, int value);
  // The same move for simulations, which need no report: false when it is not allowed.
  bool PlayMove(int pawnId, int value);

  // The computer's choice for the turn holder and `value` (pass the roll's movable pawns when
  // they are at hand).
  Decision DecideComputerMove(int value) const;
  Decision DecideComputerMove(int value, const MovablePawns& movable) const;
  // Only the pawn of that decision (-1 when there is none), for simulations.
  int ComputerPawn(int value, const MovablePawns& movable) const;

  // Positions, on the path of the seat at `position`, of every opponent pawn on the board
  // (-1 for cells off that path). Pawns in the yard are not on the board.
  StaticVector<int, 12> OpponentPositions(int position) const;
  OpponentSet Opponents(int position) const;

  // Puts a seat's pawns where a stored or reported game had them (`SetPawnPosition`). Positions
  // outside -1..56 are taken as the yard.
  void PlacePawns(int position, const PawnPositions& pawns);

  bool IsOver() const { return over_; }
  // Final ranks in seat order, sorted by rank (stable).
  std::vector<RankEntry> Ranking() const;

  const SeatState& Seat(int position) const { return seats_[position]; }
  std::optional<int> CurrentTurnPos() const { return current_; }
  const TurnFlags& Flags() const { return flags_; }
  int ActiveCount() const { return active_; }
  int GameWinRank() const { return gameWinRank_; }
  const GameSetup& Setup() const { return setup_; }

  // Cell id of a seat's pawn (-1 in the yard).
  int PawnCellId(int position, int pawnId) const;

 private:
  // The move of MovePawn, filling `move` only when kReport is set.
  template <bool kReport>
  bool Move(int pawnId, int value, MoveResult& move);
  // A pawn of the seat at `position` arrives at / leaves ring cell `cell` (0..51).
  void EnterCell(int position, int cell);
  void LeaveCell(int position, int cell);
  // Counts a seat's pawns afresh, after they were placed all at once.
  void RecountOccupancy(int position);
  // The ring cells holding a pawn of any seat but `position` (bit = cell id).
  std::uint64_t OthersRingCells(int position) const;

  GameSetup setup_;
  std::array<SeatState, 4> seats_{};
  std::array<const std::int8_t*, 4> paths_{};  // each seated position's path as cell ids
  TurnRotation rotation_;
  TurnFlags flags_;
  std::optional<int> current_;
  int gameWinRank_ = 0;
  int active_ = 0;  // seated players still playing
  // Kept up to date move by move, so that a landing is settled and the computer's view of its
  // opponents is made with a few bit operations instead of walks over all pawns:
  // per ring cell, four bits a seat (bits 4p..4p+3 for position p) counting its pawns there;
  // per seat, the ring cells holding at least one of its pawns (bit = cell id 0..51), and the seats
  // with a pawn in their home column or win box.
  std::array<std::uint16_t, kRingLength> cellPawns_{};
  std::array<std::uint64_t, 4> ringCells_{};
  unsigned offRing_ = 0;  // bit = position
  bool over_ = false;
};

}  // namespace ludo::rules
