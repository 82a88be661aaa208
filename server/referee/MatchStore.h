#pragma once
// Refereed matches in the store: the fees taken at the start, the latest state, the result with
// its prizes, refunds, and what a restarted server needs to give an unfinished match its room
// back. Portable SQL through `Sql`, on the database thread only. Every change of money goes
// through `WalletStore::Apply`, inside one transaction per call, so a pot always equals its ledger.
//
// Which pots pay: a fee is taken from the deposit first, then the bonus, then the winnings, so a
// player's withdrawable money is spent last. A prize is paid into the winnings (withdrawable). A
// refund gives every pot back exactly the part it paid. Bots pay nothing and are paid nothing:
// a bot's prize stays with the house.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "server/referee/MatchJournal.h"
#include "server/store/Sql.h"

namespace ludo::server {

// The room a match runs in, kept with the match so it can be made again after a restart.
struct MatchRoom {
  std::string plugin_name = "LudoPlugin";
  bool is_public = true;
  int player_ttl = 120;      // seconds a disconnected player's seat is kept
  int empty_room_ttl = 360;  // seconds an empty room is kept
  std::string creator;
};

struct StartOutcome {
  bool ok = false;
  std::vector<std::string> short_users;  // seats that could not pay (nothing was taken)
};

// What closing a match (a finish or a refund) came to.
enum class Closing {
  Done,         // this call paid
  AlreadyDone,  // an earlier call did; nothing was paid again
  Refused,      // unknown hand, closed the other way, or a result that does not fit the match
};

struct ClosingOutcome {
  Closing closing = Closing::Refused;
  std::string reason;  // why it was refused
};

struct UnfinishedMatch {
  StoredMatch match;
  MatchRoom room;
  std::int64_t started_at = 0;
};

// A started, unfinished match a user holds a seat in.
struct RunningMatch {
  std::string hand_id;
  std::string lobby_id, room_id, lobby_name, room_name;
  std::string game_type;
  int max_player = 0;
  std::int64_t fee_paise = 0;
};

// Ids of the server's bots; no account can have one.
inline constexpr const char* kBotIdPrefix = "bot:";

class MatchStore {
 public:
  explicit MatchStore(Sql& sql) : sql_(sql) {}

  // Stores the match as running and takes every human seat's fee, all in one transaction. When a
  // seat cannot pay, nothing is taken and every such seat is named. A repeated start of a running
  // hand with the same seats answers ok and takes nothing again.
  Result<StartOutcome> Start(const MatchStart& start, const MatchRoom& room, std::int64_t now);
  // The latest state of a running match and the log it added; false when the hand is not running.
  Result<bool> Save(const std::string& hand_id, const MatchState& state, std::int64_t now);
  // Pays the prizes (to human seats of the match, at most the match's prize in all) and writes the
  // result with the whole log and one `game_results` row per human seat, once per hand.
  Result<ClosingOutcome> Finish(const MatchFinish& finish, std::int64_t now);
  // Takes a power-up's cost from the buyer's pots (in the fee's order) and stores the match's state
  // with the uses granted, in one transaction, while the hand runs and the buyer holds a human seat.
  Result<PurchaseOutcome> BuyPowerUp(const PowerUpPurchase& purchase, const MatchState& state, std::int64_t now);
  // Gives every fee back to the pots that paid it, once per hand; never after a finish.
  Result<ClosingOutcome> Refund(const std::string& hand_id, std::int64_t now);

  // Running matches, oldest first, each state with its whole log under "log".
  Result<std::vector<UnfinishedMatch>> Unfinished();
  // The running matches the user holds a human seat in, newest first.
  Result<std::vector<RunningMatch>> RunningOf(const std::string& user_id);

  // What a finish writes into `game_results`: "PRIVATE", "TWO_PLAYER", or "FOUR_PLAYER" for
  // public tables of three and four.
  static std::string WinType(const std::string& game_type, int max_player);
  // Leaderboard points of a rank: the players one finished ahead of (a win earns the most).
  // Private tables earn none, so friends cannot trade wins for the monthly ranking.
  static std::int64_t Points(const std::string& game_type, int players, int rank);

 private:
  // The state and the new part of the log; the number of running hands changed (0 or 1).
  Result<std::int64_t> StoreState(const std::string& hand_id, const MatchState& state, std::int64_t now);
  // The log a running match's saves stored, put together.
  Result<std::string> StoredLog(const std::string& hand_id, std::string log);

  Sql& sql_;
};

}  // namespace ludo::server
