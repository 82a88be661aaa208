#pragma once
// The referee's journal on the server's database: every call queues its work on the database
// thread (`MatchStore` holds the SQL) and answers once on the I/O thread, after the commit. What
// the store cannot do is logged and answered as a failure; nothing is taken or paid by halves.
#include <cstdint>
#include <functional>

#include "server/referee/MatchJournal.h"
#include "server/referee/MatchStore.h"
#include "server/store/DatabaseWorker.h"

namespace ludo::server {

class SqlMatchJournal final : public MatchJournal {
 public:
  using WallClock = std::function<std::int64_t()>;  // Unix seconds
  // The room a starting match runs in (read on the I/O thread when `Start` is called), kept so
  // the room can be made again after a restart. Empty: the defaults of `MatchRoom`.
  using RoomOf = std::function<MatchRoom(const MatchStart&)>;

  SqlMatchJournal(DatabaseWorker& database, WallClock wall_clock, RoomOf room_of = {});

  void Start(const MatchStart& start, std::function<void(bool ok, std::vector<std::string> short_users)> done) override;
  void Save(const std::string& hand_id, MatchState state, std::function<void(bool ok)> done) override;
  void Finish(const MatchFinish& finish, std::function<void(bool ok)> done) override;
  void Refund(const std::string& hand_id, std::function<void(bool ok)> done) override;
  void BuyPowerUp(const PowerUpPurchase& purchase, MatchState state,
                  std::function<void(PurchaseOutcome)> done) override;
  // Waits for the database thread: for the start-up, before the I/O thread serves anyone.
  std::vector<StoredMatch> Unfinished() override;
  // The same with the rooms' facts, for making the rooms again.
  std::vector<UnfinishedMatch> UnfinishedWithRooms();

 private:
  DatabaseWorker& database_;
  WallClock wall_clock_;
  RoomOf room_of_;
};

}  // namespace ludo::server
