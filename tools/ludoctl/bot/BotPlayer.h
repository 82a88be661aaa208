#pragma once
// One bot player on one connection: logs in through the procedure layer, finds a table by its
// stake ("getonlinegamebetlist"), or creates or joins a private one, joins the room as the game
// does, and plays by the table protocol: rolls when its turn comes (or lets the server roll, with
// auto-roll on), chooses pawns with the computer opponent's heuristics, says it is ready at a
// private table, re-enters the room after a dropped socket, and keeps a witness of the board that
// checks every move against the rule book. It never waits itself: the loop that drives its
// connection drives it, and `Check` ends a game the server has gone quiet on.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "bot/BoardWitness.h"
#include "bot/BotClient.h"
#include "bot/EventCodes.h"
#include "engine/Event.h"
#include "records/TableRecords.h"

namespace ludoctl::bot {

struct BotOptions {
  std::string lobby = "ONLINE_CLASSIC";  // game type and mode; a trailing player count is allowed
  int players = 2;
  std::optional<std::int64_t> bet;  // nothing: the lowest stake offered
  bool private_create = false;
  std::string private_join;  // a room code
  bool auto_roll = false;
  // 0: every game is played to its end; else the bot leaves the table (and forfeits) once it has
  // been given that many turns.
  int leave_after_turns = 0;
  double quiet_limit = 120;  // seconds without a word from the server before a game is given up
};

// One finished game, as `ludoctl bot` prints it.
struct GameResult {
  std::string hand;
  int rank = 0;
  double won = 0;  // the prize in coins
  int turns = 0;   // turns the bot was given
  double balance = 0;
};

class BotPlayer {
 public:
  enum class Phase { Idle, LoggingIn, LoggedIn, FindingTable, Joining, Waiting, Playing, Leaving, Done, Failed };
  using Notice = std::function<void(const std::string&)>;

  // `mismatch` hears every witness mismatch, `notice` what a user watching should know (the room
  // code of a private table).
  BotPlayer(BotClient& client, BotOptions options, Notice mismatch, Notice notice = {});
  ~BotPlayer();
  BotPlayer(const BotPlayer&) = delete;
  BotPlayer& operator=(const BotPlayer&) = delete;

  void LogIn(const std::string& mobile, const std::string& pin);
  // Plays one game from the table's choice to the balance after it (Done), or fails (Failed).
  void PlayGame();
  // The app came back from the background with its connection up: the server resends the table.
  void ReturnFromBackground();
  // Gives up a game on which the server has been quiet for too long.
  void Check(double now);

  Phase phase() const { return phase_; }
  bool Settled() const { return phase_ == Phase::LoggedIn || phase_ == Phase::Done || phase_ == Phase::Failed; }
  const std::string& failure() const { return failure_; }
  const GameResult& result() const { return result_; }
  const BoardWitness& witness() const { return witness_; }
  const std::string& user_id() const { return user_id_; }
  const std::string& room_code() const { return room_code_; }
  int rejoins() const { return rejoins_; }  // times the room was entered again after a drop
  std::optional<int> position() const { return witness_.PosOf(user_id_); }
  const ludo::records::TableInfoModel& table() const { return table_; }
  // Every in-game event of the room, after the bot has handled it (for the tests' witnesses).
  ludo::engine::Event<const ludo::records::BaseDataModel&> Handled;
  // A private room the bot created is open under this code (once per room, on its first notice).
  std::function<void(const std::string& code)> on_room_code;
  // Every event the bot raises, as it goes out (for measurements).
  ludo::engine::Event<Code> Raised;

 private:
  void Fail(const std::string& why);
  void ChooseTable();
  void CreatePrivateTable(std::int64_t stake);
  void Join(const ludo::records::TableInfoModel& table);
  void OnJoined(const ludo::records::RoomInfo& room);
  void OnEvent(const ludo::records::BaseDataModel& event);
  void Dispatch(Code code, const ludo::records::Any& data);
  void OnTurn(const ludo::records::LTurnModel& turn);
  void ChoosePawn(int dice);
  // Leaves the room and reads the balance: the game is over for the bot.
  void LeaveAndCount();
  void OnWinners(const std::vector<ludo::records::LWinningDataModel>& winners);
  void OnConnectionState(ludo::network::hub::ConnectionState old_state, ludo::network::hub::ConnectionState new_state);
  void Rejoin();
  void Raise(Code code, ludo::records::Any data);
  std::string LobbyType() const;
  std::string LobbyMode() const;

  BotClient& client_;
  BotOptions options_;
  Notice notice_;
  BoardWitness witness_;
  Phase phase_ = Phase::Idle;
  std::string failure_;
  std::string user_id_;
  double coins_ = 0;
  ludo::records::TableInfoModel table_;
  ludo::records::RoomInfo room_;
  std::string room_code_;
  std::string last_message_;  // the last FLASH_MESSAGE
  bool started_ = false;
  bool focusing_ = false;  // ON_APPLICATION_FOCUS sent, its response not yet in
  bool gap_ = false;       // events may have been missed since the last full set-up
  bool auto_roll_sent_ = false;
  bool leaving_ = false;  // asked to leave the running game
  double last_word_ = 0;
  double wait_limit_ = 0;  // how long an unstarted table may keep quiet (the room's open time)
  int rejoins_ = 0;
  GameResult result_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  ludo::engine::Subscription state_subscription_;
};

}  // namespace ludoctl::bot
