#pragma once
// One refereed match as a value: seats by join order, the start, turns with the server's dice,
// moves checked by the rule book, timers as deadlines, missed turns, leaving, the end by mode and
// the ranks. No sockets and no clocks: every call takes the time, and every answer is a list of
// events for the players plus what the journal must store before they go out. The plug-in
// (`LudoPlugin`) carries them to the room; tests drive a match directly.
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/Game.h"
#include "server/Settings.h"
#include "server/referee/MatchDice.h"
#include "server/referee/MatchJournal.h"
#include "records/GameEventCodes.h"
#include "server/referee/TableTerms.h"

namespace ludo::server {

using MatchTime = std::chrono::steady_clock::time_point;

// The in-game event codes of the table protocol.
using EventCode = records::LEventCode;

// Who a player is, from the server's accounts (bots: made up by the server).
struct MatchPlayer {
  std::string user_id;
  std::string name;
  std::string pic_url;
  std::int64_t coins = 0;
  bool is_bot = false;
  std::string hud_data;  // the player card's statistics, HudDataModel as JSON text ("" for none)
};

struct MatchEvent {
  std::string to;      // one user; empty: every seated player who is connected
  std::string except;  // with `to` empty: everyone but this user
  EventCode code{};
  nlohmann::json data;
};

// What must be stored before the events of an answer go out.
enum class JournalStep {
  None,    // nothing changed that a restart needs
  Save,    // the state after an accepted action (`Snapshot`)
  Start,   // the fees (`StartRecord`); then `FeesTaken`
  Finish,  // the result and prizes (`FinishRecord`); the events hold the winners
};

struct MatchOutput {
  std::vector<MatchEvent> events;
  JournalStep journal = JournalStep::None;
  std::vector<std::string> unseat;  // players whose room seat goes (left, could not pay, turned away)
  std::vector<MatchPlayer> bots;    // bots that took a seat and need one in the room
  // A power-up to be paid for (with the state after it) before `Match::PowerUpBought` answers it.
  std::optional<PowerUpPurchase> purchase;

  void Add(MatchEvent event) { events.push_back(std::move(event)); }
  // Appends another answer; the stronger journal step wins (Finish > Start > Save).
  void Merge(MatchOutput other);
};

enum class MatchPhase { Waiting, Starting, Countdown, Rolling, Choosing, Walking, Finished };

class Match {
 public:
  Match(TableTerms terms, RefereeSettings settings, MatchDice dice, std::string hand_id, MatchTime now);

  // A player takes the next free seat (joining order; positions 0,2 / 0,1,2 / 0..3). Refused
  // (false) once the match has started or the table is full.
  bool Join(const MatchPlayer& player, MatchTime now);
  bool AcceptsPlayers() const;
  bool IsSeated(const std::string& user_id) const;  // and still playing
  bool Knows(const std::string& user_id) const;     // sat at this table (may be out now)

  // The raised events of the table protocol. Anything from a user without a seat, out of turn or
  // not allowed now is ignored (an empty answer).
  MatchOutput Init(const std::string& user, MatchTime now);
  MatchOutput Focus(const std::string& user, MatchTime now);
  MatchOutput Roll(const std::string& user, MatchTime now);  // the reported value is never read
  MatchOutput PawnClick(const std::string& user, int pawn, MatchTime now);
  MatchOutput SetAutoRoll(const std::string& user, bool on, MatchTime now);
  MatchOutput SetReady(const std::string& user, bool ready, MatchTime now);
  // The even-odd power-up. A purchase is checked here and paid through the journal (the output's
  // `purchase`); the journal's answer goes to `PowerUpBought`. A use, in one's own turn before the
  // roll, draws the turn's value again until it has the asked parity ("EVEN" or "ODD"; "ALL"
  // asks for nothing). What is refused is told to the player and changes nothing.
  MatchOutput BuyEvenOdd(const std::string& user, MatchTime now);
  MatchOutput PowerUpBought(const std::string& user, const PurchaseOutcome& outcome, MatchTime now);
  MatchOutput SetEvenOdd(const std::string& user, const std::string& choice, MatchTime now);
  // `asked`: the player asked to leave (answered with GAME_LEAVE_RESPONSE); else the seat went.
  MatchOutput Leave(const std::string& user, bool asked, MatchTime now);
  void SetConnected(const std::string& user, bool connected);

  // The deadlines that have passed: bots, the start, rolls and choices made by the server, missed
  // turns, the next turn after a walk.
  MatchOutput Wake(MatchTime now);
  std::optional<MatchTime> NextWake() const;

  // The journal's answer to `StartRecord`: the fees were taken, or these users could not pay
  // (stood up; the table waits again).
  MatchOutput FeesTaken(bool ok, const std::vector<std::string>& short_users, MatchTime now);
  MatchStart StartRecord() const;
  MatchFinish FinishRecord() const;
  // The state without the log, deadlines as seconds from `now`, as JSON text: what the journal
  // stores after every action (the log goes in pieces, `log()` from where the last save ended).
  std::string StateText(MatchTime now) const;
  // Every turn, move and departure so far (see `log_`).
  const std::string& log() const { return log_; }
  // The whole state with the log, as a restart reads it back.
  nlohmann::json Snapshot(MatchTime now) const;
  static std::optional<Match> Restore(const MatchStart& start, const nlohmann::json& state, RefereeSettings settings,
                                      MatchTime now);

  MatchPhase phase() const { return phase_; }
  bool started() const { return phase_ != MatchPhase::Waiting && phase_ != MatchPhase::Starting; }
  const std::string& hand_id() const { return hand_id_; }
  const TableTerms& terms() const { return terms_; }
  // Seated humans (bots excluded).
  std::vector<std::string> Humans() const;

  struct Seat {
    MatchPlayer player;
    int pos = 0;
    bool connected = true;
    bool initialized = false;  // sent GAME_INIT
    bool auto_roll = false;
    bool ready = false;
    int eo_uses = 0;          // even-odd uses left (a purchase being paid for counts already)
    bool eo_buying = false;   // a purchase waits for the journal
    bool eo_used = false;     // the power-up was used in this turn
    int skips = 0;
    bool out = false;   // left or removed during the match
    int out_order = 0;  // 1 for the first to go
    int rank = 0;
  };
  const std::vector<Seat>& seats() const { return seats_; }
  const rules::LocalGame* game() const { return game_ ? &*game_ : nullptr; }
  std::optional<int> turn_pos() const { return turn_pos_; }
  int dice_value() const { return value_; }

 private:
  Seat* FindSeat(const std::string& user);
  const Seat* FindSeat(const std::string& user) const;
  Seat* SeatAt(int pos);
  const Seat* SeatAt(int pos) const;
  bool TurnHolder(const std::string& user) const;

  nlohmann::json TableInfo() const;
  nlohmann::json SeatPositions() const;
  nlohmann::json PawnData(int pos) const;  // a seat's pawns as the events carry them
  nlohmann::json PlayerData() const;
  nlohmann::json TurnData(MatchTime now) const;
  nlohmann::json SelectionData(MatchTime now, bool joiner) const;
  nlohmann::json SyncData() const;
  nlohmann::json EvenOddData(const Seat& seat) const;
  bool CanBuyEvenOdd(const Seat& seat) const;
  int SecondsLeft(MatchTime now) const;
  void SetUp(MatchOutput& out, const std::string& user, bool everyone, MatchTime now) const;
  void Resync(MatchOutput& out, const std::string& user, MatchTime now) const;

  MatchOutput TryStart(MatchTime now);
  MatchOutput FillWithBots(MatchTime now);
  void BeginTurn(MatchOutput& out, MatchTime now);
  void Rolled(MatchOutput& out, MatchTime now);
  void Move(MatchOutput& out, int pawn, MatchTime now);
  void MissedTurn(MatchOutput& out, MatchTime now);
  void TakeOut(MatchOutput& out, Seat& seat, MatchTime now);
  void PassAfter(double seconds, MatchTime now);
  // Ends the match when it is decided; true when it did.
  bool CheckEnd(MatchOutput& out, std::optional<int> winner_pos);
  void Rank(std::optional<int> winner_pos);
  int ActiveCount() const;
  void Log(const char* kind, std::initializer_list<int> values);

  TableTerms terms_;
  RefereeSettings settings_;
  MatchDice dice_;
  std::string hand_id_;
  std::vector<Seat> seats_;
  std::optional<rules::LocalGame> game_;
  MatchPhase phase_ = MatchPhase::Waiting;
  std::optional<MatchTime> deadline_;  // of the phase: bots/closing, start, roll, choice, walk
  std::optional<MatchTime> act_at_;    // when the server rolls or chooses for the turn holder
  std::optional<int> turn_pos_;
  int value_ = 0;     // this turn's value
  bool rolled_ = false;
  rules::MovablePawns movable_;
  int outs_ = 0;
  int bot_count_ = 0;
  // Every turn, move and departure, in order, as short text (it is stored after every action):
  // entries apart by spaces, "T<pos>,<value>" a turn and its drawn value, "M<pos>,<pawn>,<from>,<to>"
  // a move (then ",<pos>:<pawn>" for each pawn it captured), "S<pos>" a missed turn, "R<pos>"
  // removed for missed turns, "L<pos>" left, "E<pos>" the winner, "V<pos>,<value>,<draws>" the
  // turn's value drawn again for the even-odd power-up (the new value, and how many draws it took).
  std::string log_;
  nlohmann::json winners_;  // SET_WINNER's list, once decided
  std::optional<int> winner_pending_;  // the match is won once this seat's walk is shown
  MatchTime full_since_{};  // every seat taken, waiting for the players' set-up
  bool full_ = false;
};

}  // namespace ludo::server
