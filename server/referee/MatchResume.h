#pragma once
// Start-up after a restart: every match that was running when the server stopped gets its room
// back (same lobby id, room id and names; players' seats waiting for their players, bots' seats
// as bots) with its game logic resumed from the stored state, before the hub takes connections.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "server/referee/MatchJournal.h"
#include "server/referee/MatchStore.h"
#include "server/rooms/Rooms.h"

namespace ludo::server {

// Makes the game logic of an unfinished match from what was stored; null when it cannot go on.
using MatchResumer = std::function<std::unique_ptr<RoomPlugin>(const StoredMatch&)>;

// The room of an unfinished match as `Rooms::Restore` makes it.
RoomRestore RestoreOf(const UnfinishedMatch& match);

// Gives every match its room back. A match whose logic cannot be resumed (null) or whose room
// cannot be made again is refunded through `journal`, so no fee stays taken by a match nobody can
// finish. Without a resumer nothing is touched (the matches wait for a server that has one).
// Returns the rooms made.
std::size_t ResumeMatches(Rooms& rooms, const std::vector<UnfinishedMatch>& matches, const MatchResumer& resume,
                          MatchJournal& journal, RoomClock::time_point now);

}  // namespace ludo::server
