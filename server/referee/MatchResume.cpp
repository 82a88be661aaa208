/*
 * Rebuilds rooms at start-up from the matches stored as running. Each match goes first through the
 * resumer for its game logic, then through `Rooms::Restore` with the description `RestoreOf` puts
 * together. A match that fails at either step goes to the journal for a refund.
 */
#include "server/referee/MatchResume.h"

#include "base/Log.h"

namespace ludo::server {

RoomRestore RestoreOf(const UnfinishedMatch& u) {
  const MatchStart& s = u.match.start;
  RoomRestore r;
  r.lobby_id = s.lobby_id;
  r.room_id = s.room_id;
  r.lobby_name = s.lobby_name;
  r.room_name = s.room_name;
  r.plugin_name = u.room.plugin_name;
  r.creator = u.room.creator;
  r.is_public = u.room.is_public;
  r.options.MaxPlayers = s.max_player;
  r.options.PlayerTtl = u.room.player_ttl;
  r.options.EmptyRoomTtl = u.room.empty_room_ttl;
  for (const MatchSeat& seat : s.seats) r.seats.push_back({seat.user_id, seat.is_bot});
  return r;
}

std::size_t ResumeMatches(Rooms& rooms, const std::vector<UnfinishedMatch>& matches, const MatchResumer& resume,
                          MatchJournal& journal, RoomClock::time_point now) {
  if (matches.empty()) return 0;
  if (!resume) {
    log::Warn("matches: {} unfinished matches wait for a server that can resume them", matches.size());
    return 0;
  }
  std::size_t made = 0;
  for (const UnfinishedMatch& u : matches) {
    const std::string& hand = u.match.start.hand_id;
    auto plugin = resume(u.match);
    // A null plugin never reaches `Restore`: it becomes a failed result here, so both kinds of
    // failure share the warning and the refund below.
    Result<Room*> room = plugin ? rooms.Restore(RestoreOf(u), std::move(plugin), now)
                                : Result<Room*>(Fail("its game cannot be resumed"));
    if (room) {
      ++made;
      continue;
    }
    log::Warn("matches: hand {} does not come back ({}); its fees are given back", hand, room.error().message);
    // `hand` is captured by copy because the journal may answer after this loop, and the reference
    // it came from, are gone.
    journal.Refund(hand, [hand](bool ok) {
      if (!ok) log::Error("matches: the fees of hand {} were not given back", hand);
    });
  }
  log::Info("matches: {} of {} unfinished matches resumed", made, matches.size());
  return made;
}

}  // namespace ludo::server
