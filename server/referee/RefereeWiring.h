#pragma once
// The referee on the running server: players as the accounts and wallets know them and private
// tables as they were reserved, both read on the database thread; and the rooms' plug-ins by name.
#include <cstdint>
#include <functional>

#include "server/referee/LudoPlugin.h"
#include "server/store/DatabaseWorker.h"

namespace ludo::server {

RefereeServices RefereeServicesFor(const ServerSettings& settings, MatchJournal& journal, DatabaseWorker& database,
                                   std::function<std::int64_t()> wall_clock);

// "LudoPlugin" rooms are refereed; any other name relays events among the room's players.
RoomPluginFactory RefereeRooms(RefereeServices services);

// The referee of a room made again after a restart, going on from its stored state; a state that
// cannot be read gives the match's fees back (`MatchJournal::Refund`) and nothing. Once the room
// exists, call the plug-in's `OnWake` with its context so its timers run again.
std::unique_ptr<LudoPlugin> ResumeOrRefund(const RefereeServices& services, const StoredMatch& stored, MatchTime now);

}  // namespace ludo::server
