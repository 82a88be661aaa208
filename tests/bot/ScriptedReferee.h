#pragma once
// A small referee for the bot's tests, standing in for the server's own: it follows the table
// protocol (seats by join order, the set-up, the start, turns with the value drawn by the rule
// book's dice, rolls, forced moves, pawn choices, returns, the result) without timers, so every
// step answers at once. `corrupt_move` makes it report one move with a wrong target, as a faulty
// server would.
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rules/Game.h"
#include "server/rooms/RoomPlugin.h"

namespace ludo::testing {

struct Seated {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  void Add() {
    std::lock_guard lock(mutex);
    ++count;
    changed.notify_all();
  }
  bool WaitFor(int n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return count >= n; });
  }
};

struct ScriptedTable {
  int players = 2;
  int stake = 10;
  std::uint64_t seed = 7;
  int corrupt_move = 0;  // the n-th move (1-based) gets a target one cell too far; 0: none
  bool fill_with_bots = false;  // the first player's arrival fills the other seats with server bots
  // Counts the players seated so far, for a test that starts a second client once the first sits.
  std::shared_ptr<Seated> seated = std::make_shared<Seated>();
};

class ScriptedReferee final : public server::RoomPlugin {
 public:
  explicit ScriptedReferee(ScriptedTable table)
      : table_(table), game_(rules::GameSetup::ForPlayers(table.players)), rng_(table.seed) {}

  void OnEvent(server::RoomContext& room, const std::string& sender, const server::RoomEvent& event) override {
    const int code = std::atoi(event.Method.c_str());
    switch (code) {
      case 1: return Init(room, sender);
      case 8:
        if (phase_ == Phase::Rolling && sender == Holder()) Rolled(room, sender);
        return;
      case 9:
        if (phase_ == Phase::Choosing && sender == Holder()) {
          const int pawn = std::atoi(Text(event.Data, "Index").c_str());
          if (movable_.candidates.contains(pawn)) Move(room, pawn);
        }
        return;
      case 16: return Focus(room, sender);
      case 25:
        // Only a seated player's switch counts, as on the server; switched on during its own turn
        // to roll, the server rolls at once.
        if (!PosOf(sender)) return;
        auto_roll_[sender] = Text(event.Data, "IsDiceAuto") == "True";
        if (auto_roll_[sender] && phase_ == Phase::Rolling && sender == Holder()) Rolled(room, {});
        return;
      default: return;
    }
  }

  bool finished() const { return phase_ == Phase::Finished; }
  const rules::LocalGame& game() const { return game_; }

 private:
  enum class Phase { Waiting, Rolling, Choosing, Finished };

  static std::string Text(const nlohmann::json& data, const char* key) {
    return data.is_object() && data.contains(key) && data[key].is_string() ? data[key].get<std::string>() : "";
  }
  static bool IsBot(const std::string& user) { return user.rfind("bot:", 0) == 0; }
  std::string Holder() const { return turn_ ? users_.at(turn_->Pos) : std::string(); }
  std::optional<int> PosOf(const std::string& user) const {
    for (const auto& [pos, id] : users_)
      if (id == user) return pos;
    return std::nullopt;
  }
  void ToAll(server::RoomContext& room, int code, const nlohmann::json& data, const std::string& except = {}) {
    for (const auto& user : room.ConnectedPlayers())
      if (user != except) room.SendEvent(user, std::to_string(code), data);
  }

  nlohmann::json Pawns(int pos) const {
    nlohmann::json pawns = nlohmann::json::array();
    for (int i = 0; i < 4; ++i) pawns.push_back({{"Index", i}, {"Position", game_.Seat(pos).pawns[static_cast<std::size_t>(i)]}});
    return pawns;
  }
  nlohmann::json Players() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [pos, user] : users_)
      list.push_back({{"UserId", user}, {"Pos", pos}, {"Name", "Player " + std::to_string(pos)}, {"PicUrl", "1"},
                      {"Coins", 0}, {"IsBot", false}, {"state", phase_ == Phase::Waiting ? "INACTIVE" : "ACTIVE"},
                      {"PawnData", Pawns(pos)}, {"WinRank", 0}});
    return list;
  }
  nlohmann::json TurnRecord(double left) const {
    return {{"UserId", Holder()}, {"Pos", turn_->Pos}, {"TableActionTime", 15}, {"ActionTime", left},
            {"IsWin", false},     {"DiceNumber", turn_->DiceNumber}, {"SetTimer", true}};
  }

  void Init(server::RoomContext& room, const std::string& user) {
    if (phase_ == Phase::Finished) {  // the room hosts the next match
      game_ = rules::LocalGame(rules::GameSetup::ForPlayers(table_.players));
      users_.clear();
      phase_ = Phase::Waiting;
      turn_.reset();
    }
    if (!PosOf(user)) {
      if (phase_ != Phase::Waiting || static_cast<int>(users_.size()) >= table_.players) return;
      users_[game_.Setup().positions[users_.size()]] = user;
      table_.seated->Add();
      while (table_.fill_with_bots && static_cast<int>(users_.size()) < table_.players)
        users_[game_.Setup().positions[users_.size()]] = "bot:" + std::to_string(users_.size());
    }
    room.SendEvent(user, "2", {{"LobbyId", room.lobby_id()}, {"RoomId", room.room_id()},
                               {"MaxPlayer", table_.players}, {"BetAmount", table_.stake},
                               {"WinAmount", table_.stake * table_.players * 9 / 10}, {"gameMode", "CLASSIC"},
                               {"gameType", "ONLINE"}, {"MaxTurnSkip", 3}, {"PlayerTTL", 60},
                               {"IsEnableAutoDiceRoll", true}, {"IsSearchingEnable", true}});
    nlohmann::json seats = nlohmann::json::array();
    for (const auto& [pos, id] : users_) seats.push_back({{"Pos", pos}});
    ToAll(room, 3, seats);
    ToAll(room, 5, Players());
    if (phase_ != Phase::Waiting) return Focus(room, user);
    room.SendEvent(user, "15", {{"RoomCode", ""}, {"ActionTime", 30}});
    if (static_cast<int>(users_.size()) < table_.players) return;
    ToAll(room, 22, {{"HandId", "H-scripted"}});
    ToAll(room, 106, nullptr);
    NextTurn(room);
  }

  void NextTurn(server::RoomContext& room) {
    turn_ = game_.GetPlayerTurn(rng_);
    if (!turn_) return Winners(room);
    phase_ = Phase::Rolling;
    ToAll(room, 7, TurnRecord(15));
    if (auto_roll_[Holder()] || IsBot(Holder())) Rolled(room, {});
  }

  // The roll is shown to everyone but a roller whose own die already shows it.
  void Rolled(server::RoomContext& room, const std::string& roller) {
    ToAll(room, 108, {{"UserId", Holder()}, {"Pos", turn_->Pos}, {"DiceNumber", turn_->DiceNumber}}, roller);
    const rules::RollResult roll = game_.OnDiceRolled(turn_->DiceNumber);
    if (roll.voidRoll || roll.movable.empty()) return NextTurn(room);
    movable_ = roll.movable;
    const int only = movable_.candidates.front();
    if (movable_.candidates.size() == 1 && game_.Seat(turn_->Pos).pawns[static_cast<std::size_t>(only)] >= 0)
      return Move(room, only);
    phase_ = Phase::Choosing;
    if (IsBot(Holder())) return Move(room, game_.DecideComputerMove(turn_->DiceNumber, movable_).choice.value_or(only));
    ToAll(room, 14, {{"UserId", Holder()}, {"Pos", turn_->Pos}, {"TableActionTime", 15}, {"ActionTime", 15},
                     {"DiceNumber", turn_->DiceNumber}, {"IsJoiner", false}});
  }

  void Move(server::RoomContext& room, int pawn) {
    const std::string mover = Holder();
    const auto move = game_.MovePawn(pawn, turn_->DiceNumber);
    if (!move) return;
    int to = move->toPosition;
    if (++moves_ == table_.corrupt_move && to < rules::kTotalPosition) ++to;
    ToAll(room, 109, {{"UserId", mover}, {"Index", pawn}, {"DiceNumber", turn_->DiceNumber},
                      {"FromPos", move->fromPosition}, {"ToPos", to}});
    if (game_.IsOver()) return Winners(room);
    NextTurn(room);
  }

  void Winners(server::RoomContext& room) {
    phase_ = Phase::Finished;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : game_.Ranking())
      list.push_back({{"UserId", users_.at(entry.Pos)}, {"Name", "Player"}, {"Rank", entry.Rank}, {"Pos", entry.Pos},
                      {"WinAmt", entry.Rank == 1 ? table_.stake * table_.players * 9 / 10 : 0}, {"PicUrl", "1"}});
    ToAll(room, 13, list);
  }

  // A player back from the background or a dropped socket: the table as it stands, in order.
  void Focus(server::RoomContext& room, const std::string& user) {
    if (phase_ == Phase::Waiting || phase_ == Phase::Finished || !PosOf(user)) return;
    room.SendEvent(user, "5", Players());
    room.SendEvent(user, "22", {{"HandId", "H-scripted"}});
    room.SendEvent(user, "7", TurnRecord(10));
    if (phase_ == Phase::Choosing)
      room.SendEvent(user, "14", {{"UserId", Holder()}, {"Pos", turn_->Pos}, {"TableActionTime", 15},
                                  {"ActionTime", 10}, {"DiceNumber", turn_->DiceNumber}, {"IsJoiner", true}});
    nlohmann::json sync = nlohmann::json::array();
    for (const auto& [pos, id] : users_) sync.push_back({{"UserId", id}, {"Pos", pos}, {"PawnData", Pawns(pos)}});
    room.SendEvent(user, "23", sync);
    room.SendEvent(user, "116", nullptr);
  }

  ScriptedTable table_;
  rules::LocalGame game_;
  rules::Rng rng_;
  std::map<int, std::string> users_;  // seat position -> user
  std::map<std::string, bool> auto_roll_;
  Phase phase_ = Phase::Waiting;
  std::optional<rules::TurnStart> turn_;
  rules::MovablePawns movable_;
  int moves_ = 0;
};

}  // namespace ludo::testing
