#pragma once
// What the referee keeps outside memory: the fees taken when a match starts, its state after every
// accepted action (so a restarted server resumes it), and the result with its prizes. Every money
// change is a ledger transaction; every call answers once, on the I/O thread, after its commit, so
// the referee answers a player only once the action is stored.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ludo::server {

struct MatchSeat {
  std::string user_id;  // bots: an id of their own, never a user's
  int pos = 0;          // seat position 0..3
  std::string name;
  std::string pic_url;
  bool is_bot = false;
};

struct MatchStart {
  std::string hand_id;  // the game's identifier (unique, shown on the table)
  std::string lobby_id, room_id, lobby_name, room_name;
  std::string game_type;  // "ONLINE" or "PRIVATE"
  std::string game_mode;  // "CLASSIC", "QUICK" or "TWOGOTI"
  int max_player = 2;
  std::int64_t fee_paise = 0;  // taken from every seat that is not a bot
  std::int64_t prize_paise = 0;  // what the winner will be paid
  std::vector<MatchSeat> seats;
  std::string dice_seed;  // hex; every value of the match's dice follows from it
};

struct MatchRank {
  std::string user_id;
  int pos = 0;
  int rank = 1;  // 1 = winner
  std::int64_t prize_paise = 0;
};

struct MatchFinish {
  std::string hand_id;
  std::vector<MatchRank> ranks;  // in rank order
  nlohmann::json log;            // every roll and move, in order, for the proof of fair play
};

// A player buys uses of the even-odd power-up during a match.
struct PowerUpPurchase {
  std::string hand_id;
  std::string user_id;
  std::int64_t cost_paise = 0;
  int uses = 0;
};

struct PurchaseOutcome {
  enum class Status { Bought, Short, Refused } status = Status::Refused;
  std::int64_t coins_after = 0;  // whole coins left in all pots, once bought
};

// A match's state after an accepted action, as it is stored: the state itself as JSON text, and
// the part of the match's log that came since the last save (the log grows with every turn, so it
// is stored piece by piece, never whole again).
struct MatchState {
  std::string text;          // a JSON object: `Match::StateText`
  std::size_t log_from = 0;  // where `log_added` starts in the match's log
  std::string log_added;
};

// A match that was stored as started and not finished.
struct StoredMatch {
  MatchStart start;
  nlohmann::json state;  // the last state saved, with the whole log under "log"
};

class MatchJournal {
 public:
  virtual ~MatchJournal() = default;
  // Takes every fee in one transaction and stores the match as started. false: some seat could not
  // pay (nothing was taken); `short_users` names them.
  virtual void Start(const MatchStart& start,
                     std::function<void(bool ok, std::vector<std::string> short_users)> done) = 0;
  // The match's state after an accepted action.
  virtual void Save(const std::string& hand_id, MatchState state, std::function<void(bool ok)> done) = 0;
  // Pays the prizes and stores the result, in one transaction; a second call for the same hand pays
  // nothing and answers true.
  virtual void Finish(const MatchFinish& finish, std::function<void(bool ok)> done) = 0;
  // Takes the power-up's cost from the buyer's pots and stores `state` (the match with the uses
  // granted), in one transaction; nothing changes unless the buyer can pay.
  virtual void BuyPowerUp(const PowerUpPurchase& purchase, MatchState state,
                          std::function<void(PurchaseOutcome)> done) = 0;
  // Gives the fees back to a started match that cannot go on, once.
  virtual void Refund(const std::string& hand_id, std::function<void(bool ok)> done) = 0;
  // The unfinished matches, read once at start-up before the hub takes connections.
  virtual std::vector<StoredMatch> Unfinished() = 0;
};

// Keeps nothing: for tests of the referee alone. Every call succeeds at once.
class MemoryMatchJournal : public MatchJournal {
 public:
  void Start(const MatchStart&, std::function<void(bool, std::vector<std::string>)> done) override { done(true, {}); }
  void Save(const std::string&, MatchState, std::function<void(bool)> done) override { done(true); }
  void Finish(const MatchFinish&, std::function<void(bool)> done) override { done(true); }
  void Refund(const std::string&, std::function<void(bool)> done) override { done(true); }
  void BuyPowerUp(const PowerUpPurchase&, MatchState, std::function<void(PurchaseOutcome)> done) override {
    done({PurchaseOutcome::Status::Bought, 0});
  }
  std::vector<StoredMatch> Unfinished() override { return {}; }
};

}  // namespace ludo::server
