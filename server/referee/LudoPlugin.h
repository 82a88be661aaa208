#pragma once
// The referee of a table's room ("LudoPlugin"): runs a `Match` and carries its answers to the room.
// Every answer that changes the match is stored through the journal first and goes out only once
// the journal confirms it (fees before the start, prizes before the winners), in the order the
// actions came. Rooms outside the table lobbies (tools, load tests) keep relaying events among
// their players: there is no match and no money there.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "server/Settings.h"
#include "server/referee/Match.h"
#include "server/referee/MatchJournal.h"
#include "server/rooms/RoomPlugin.h"

namespace ludo::server {

// A private table as it was reserved: the seats and the stake.
struct PrivateTableTerms {
  int players = 2;
  std::int64_t stake = 0;  // coins
};

// What the referee needs from the rest of the server.
struct RefereeServices {
  const ServerSettings* settings = nullptr;
  MatchJournal* journal = nullptr;
  // The player as the accounts know them (name, picture, coins). Unset, or nothing found: the
  // player is named by its id.
  std::function<void(const std::string& user_id, std::function<void(std::optional<MatchPlayer>)>)> players;
  // The reservation of a private table's code. Unset: private tables are refused.
  std::function<void(const std::string& code, std::function<void(std::optional<PrivateTableTerms>)>)> private_tables;
};

class LudoPlugin : public RoomPlugin {
 public:
  static constexpr const char* kName = "LudoPlugin";

  explicit LudoPlugin(RefereeServices services);
  // A stored match goes on in a room made again after a restart; nothing when it does not read.
  static std::unique_ptr<LudoPlugin> Resume(RefereeServices services, const StoredMatch& stored, MatchTime now);

  Result<void> Configure(RoomSetup& setup) override;
  bool AcceptsNewPlayers() const override;
  void OnPlayerJoined(RoomContext& room, const std::string& user_id, bool rejoined) override;
  void OnPlayerLeft(RoomContext& room, const std::string& user_id) override;
  void OnPlayerDisconnected(RoomContext& room, const std::string& user_id) override;
  void OnEvent(RoomContext& room, const std::string& sender, const RoomEvent& event) override;
  void OnWake(RoomContext& room) override;
  bool GuardsBroadcasts() const override { return !relay_; }
  bool SeatsAt(const std::string& user, int position) const override;

  const Match* match() const { return match_ ? &*match_ : nullptr; }

 private:
  struct Pending {
    std::uint64_t id = 0;
    MatchOutput out;
    bool stored = false;
  };

  void EnsureMatch(RoomContext& room);
  void Seat(RoomContext& room, const MatchPlayer& player);
  // Stores what the answer needs stored, then sends it (in order with the answers before it).
  void Deliver(RoomContext& room, MatchOutput out);
  void Stored(RoomContext& room, std::uint64_t id);
  void Flush(RoomContext& room);
  void Send(RoomContext& room, const MatchOutput& out);
  void Arm(RoomContext& room);
  // The state to store now, with the log from where the last save ended.
  MatchState StateToSave(MatchTime now);
  void Relay(RoomContext& room, const std::string& sender, const RoomEvent& event);

  RefereeServices services_;
  bool relay_ = false;
  TableTerms terms_;
  bool terms_known_ = false;  // a private table's reservation has been read
  bool asked_terms_ = false;  // and is being read
  std::optional<Match> match_;
  std::set<std::string> waiting_;  // joined, their profile or the table's terms still being read
  std::set<std::string> early_init_;  // announced themselves before they were seated in the match
  std::deque<Pending> queue_;
  std::uint64_t next_id_ = 0;
  std::string leaving_;  // the player the hub is unseating right now (it removes the seat itself)
  bool finish_failed_ = false;
  std::size_t log_saved_ = 0;  // how much of the match's log has gone to the journal
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::server
