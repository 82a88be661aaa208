#pragma once
// The bot's own view of a table, built from the server's events alone and checked against the rule
// book after every move: the seats, every pawn, whose turn it is and with which value. A report
// that does not fit (a pawn that was not where the server says it came from, a target the value
// does not reach, a move out of turn, a next turn the rules do not give, a synchronisation that
// differs from what the moves made) is a mismatch: it is described to `report` and counted.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "records/GameEventRecords.h"
#include "records/PlayerRecords.h"
#include "rules/Computer.h"
#include "rules/Moves.h"
#include "rules/Turns.h"

namespace ludoctl::bot {

class BoardWitness {
 public:
  using Report = std::function<void(const std::string&)>;
  explicit BoardWitness(Report report) : report_(std::move(report)) {}

  // A new table: nothing known.
  void Reset();
  void SetMode(ludo::records::GameMode mode) { mode_ = mode; }

  // SEAT_POSITION: the positions in use; every seat starts empty.
  void SetSeats(const std::vector<int>& positions);
  // SET_PLAYER_DATA: who sits where and where the pawns are. With `compare`, a seat that keeps its
  // player must keep its pawns (nothing moved that the bot was not told of).
  void SetPlayers(const std::vector<ludo::records::LPlayerData>& players, bool compare);
  // SET_PLAYER_TURN. A `replay` (the current turn re-sent after a return) is not checked against
  // the turn order.
  void Turn(const ludo::records::LTurnModel& turn, bool replay);
  // ON_DICE_ROLL_RESPONSE: the value must be the turn's.
  void Roll(const ludo::records::DiceRollData& roll);
  // ON_PAWN_CLICK_RESPONSE: checked, then played (captures included).
  void Move(const ludo::records::PawnClickData& move);
  void Skip(const ludo::records::TurnSkipDataModel& skip);
  // Events were missed (the socket dropped): until the next player data arrives, moves are played
  // as reported without checks, and the next turn is not checked against the order.
  void Unsure();
  // STANDUP_RESPONSE during a match: the seat is out.
  void StandUp(int pos);
  // SYNC_GAME_DATA: with `compare`, every listed pawn must be where the bot has it; then adopted.
  void Sync(const std::vector<ludo::records::SyncGameDataModel>& seats, bool compare);
  // SET_WINNER: the winner must have met the mode's goal, unless nobody else was left.
  void Winners(const std::vector<ludo::records::LWinningDataModel>& winners);

  int mismatches() const { return mismatches_; }
  std::optional<int> PosOf(const std::string& user_id) const;
  // Pawn positions by seat position (path indices on each seat's own path; -1 in the yard).
  std::map<int, ludo::rules::PawnPositions> Board() const;
  // Every opponent pawn on the board, as positions on the path of `pos` (for the computer's choice).
  ludo::rules::OpponentSet OpponentsOf(int pos) const;
  std::optional<int> TurnPos() const { return turn_pos_; }
  int TurnValue() const { return turn_value_; }

 private:
  struct Seat {
    int pos = 0;
    std::string user_id;
    ludo::rules::PawnPositions pawns{ludo::rules::kYard, ludo::rules::kYard, ludo::rules::kYard, ludo::rules::kYard};
    bool out = false;
    bool finished = false;
  };
  void Mismatch(const std::string& what);
  Seat* SeatAt(int pos);
  bool Finished(const Seat& seat) const;  // met the mode's goal
  std::optional<int> NextAfter(int pos) const;
  int Capture(Seat& mover, int to);  // sends lone pawns on the landing cell home; how many

  Report report_;
  ludo::records::GameMode mode_ = ludo::records::GameMode::CLASSIC;
  std::map<int, Seat> seats_;
  int mismatches_ = 0;
  // The turn being played and what it came to.
  std::optional<int> turn_pos_;
  int turn_value_ = 0;
  bool extra_ = false;      // the last move earned the same player another turn
  bool check_next_ = false; // the next turn's holder follows from what was seen
  bool unsure_ = false;
  ludo::rules::TurnFlags flags_;
};

}  // namespace ludoctl::bot
