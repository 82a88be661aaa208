/*
 * Connects the referee to the stores. Lookups of players and private tables become questions to
 * the database worker, each answered through its `done` callback with a value or with nothing. The
 * factory then hands these services to each refereed room it makes, and a stored match is either
 * resumed with them or refunded through their journal.
 */
#include "server/referee/RefereeWiring.h"

#include "base/Log.h"
#include "records/Codec.h"
#include "server/referee/PlayerStats.h"
#include "server/services/AccountStore.h"
#include "server/services/TableStore.h"
#include "server/services/WalletStore.h"

namespace ludo::server {

// The services keep pointers to the settings and the journal, and the lookups hold the database by
// reference, so all three must outlive every copy.
RefereeServices RefereeServicesFor(const ServerSettings& settings, MatchJournal& journal, DatabaseWorker& database,
                                   std::function<std::int64_t()> wall_clock) {
  RefereeServices services;
  services.settings = &settings;
  services.journal = &journal;
  services.players = [&database](const std::string& user, std::function<void(std::optional<MatchPlayer>)> done) {
    database.Ask<std::optional<MatchPlayer>>(
        [user](Database& db) -> std::optional<MatchPlayer> {
          auto account = AccountStore(db).ById(user);
          // A failed read and an unknown account both answer with no player.
          if (!account || !*account) return std::nullopt;
          MatchPlayer player{user, (*account)->name, (*account)->picture, 0, false};
          // Hundredths become whole coins, so 25000 gives 250. An unreadable balance leaves 0, and
          // the player is still answered.
          if (auto balance = WalletStore(db).BalanceOf(user)) player.coins = balance->total() / 100;
          if (auto stats = PlayerStatsOf(db, user)) {
            player.hud_data = records::WriteMessage(*stats);
          } else {
            log::Error("referee: the statistics of a player do not read: {}", stats.error().message);
          }
          return player;
        },
        std::move(done), std::nullopt);
  };
  services.private_tables = [&database, wall_clock](const std::string& code,
                                                    std::function<void(std::optional<PrivateTableTerms>)> done) {
    // The clock is read when the question is asked, so time spent in the queue does not change the
    // moment the table is looked up for.
    database.Ask<std::optional<PrivateTableTerms>>(
        [code, now = wall_clock()](Database& db) -> std::optional<PrivateTableTerms> {
          auto table = TableStore(db).Find(code, now);
          if (!table) {
            log::Error("referee: {}", table.error().message);
            return std::nullopt;
          }
          // No such table is an ordinary answer, so unlike a failed read it is not logged.
          if (!*table) return std::nullopt;
          return PrivateTableTerms{(*table)->players, (*table)->bet_paise / 100};
        },
        std::move(done), std::nullopt);
  };
  return services;
}

RoomPluginFactory RefereeRooms(RefereeServices services) {
  return [services = std::move(services)](const std::string& name) -> std::unique_ptr<RoomPlugin> {
    // The match on the name is exact; any other spelling gets a relay room without a referee.
    if (name == LudoPlugin::kName) return std::make_unique<LudoPlugin>(services);
    return std::make_unique<RelayPlugin>();
  };
}

std::unique_ptr<LudoPlugin> ResumeOrRefund(const RefereeServices& services, const StoredMatch& stored, MatchTime now) {
  if (auto plugin = LudoPlugin::Resume(services, stored, now)) return plugin;
  log::Error("referee: the stored state of hand {} does not read; its fees are refunded", stored.start.hand_id);
  // The refund is only started here and null is returned without waiting for it. The callback owns
  // a copy of the hand id because it may run after `stored` is gone.
  services.journal->Refund(stored.start.hand_id, [hand = stored.start.hand_id](bool ok) {
    if (!ok) log::Error("referee: the refund of hand {} failed", hand);
  });
  return nullptr;
}

}  // namespace ludo::server
