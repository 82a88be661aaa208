/*
 * Keeps the rooms of the server, grouped in lobbies, and the seats players hold in them. A lobby
 * comes into being with its first room and goes with its last; it owns its rooms, while the name,
 * member and creator indexes hold plain pointers that have to be cleared before a room is
 * destroyed. Joins end in Seat, which either gives back a kept seat or adds a new one. Leaving or
 * losing the connection just marks a room as empty since some moment; Expire, called with the
 * current time, later drops overdue seats and rooms.
 */
#include "server/rooms/Rooms.h"

#include <algorithm>

#include "server/util/Random.h"

namespace ludo::server {
namespace {

constexpr int kMaxSeats = 8;
constexpr int kDefaultSeats = 4;
constexpr int kMaxTtlSeconds = 24 * 3600;

// Client-supplied numbers are clamped so a request cannot make a room unbounded or immortal.
records::RoomOptions Sanitize(records::RoomOptions options) {
  // A missing or negative count becomes 4 and a large one is cut: 0 gives 4, 20 gives 8.
  if (options.MaxPlayers <= 0) options.MaxPlayers = kDefaultSeats;
  options.MaxPlayers = std::min(options.MaxPlayers, kMaxSeats);
  options.PlayerTtl = std::clamp(options.PlayerTtl, 0, kMaxTtlSeconds);
  options.EmptyRoomTtl = std::clamp(options.EmptyRoomTtl, 0, kMaxTtlSeconds);
  return options;
}

template <class Map>
void EraseFromList(Map& map, const std::string& key, const Room* room) {
  auto it = map.find(key);
  if (it == map.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), room), list.end());
  // Dropping the key with its last room keeps the index from growing with users who no longer have
  // one.
  if (list.empty()) map.erase(it);
}

}  // namespace

// The pointer leads into the `seats` vector, so adding or removing a seat may invalidate it.
const Seat* Room::FindSeat(const std::string& user) const {
  for (const auto& seat : seats)
    if (seat.user_id == user) return &seat;
  return nullptr;
}

Seat* Room::FindSeat(const std::string& user) {
  for (auto& seat : seats)
    if (seat.user_id == user) return &seat;
  return nullptr;
}

// Computer players are seated with `connected` false, which keeps them out of this list and so out
// of the relay's recipients.
std::vector<std::string> Room::ConnectedPlayers() const {
  std::vector<std::string> out;
  for (const auto& seat : seats)
    if (seat.connected) out.push_back(seat.user_id);
  return out;
}

// A seat kept for a disconnected player counts too, so a room whose players have all dropped out
// for a moment still has human seats.
bool Room::HasHumanSeat() const {
  return std::any_of(seats.begin(), seats.end(), [](const auto& seat) { return !seat.is_bot; });
}

bool Room::HasConnectedPlayer() const {
  return std::any_of(seats.begin(), seats.end(), [](const auto& seat) { return seat.connected; });
}

// A limit of 0 is raised to 1.
Rooms::Rooms(RoomPluginFactory factory, std::size_t max_rooms_per_user)
    : factory_(std::move(factory)), max_rooms_per_user_(std::max<std::size_t>(1, max_rooms_per_user)) {}

Rooms::Lobby* Rooms::LobbyNamed(const std::string& name) {
  auto it = lobbies_by_name_.find(name);
  return it == lobbies_by_name_.end() ? nullptr : it->second.get();
}

const Rooms::Lobby* Rooms::LobbyById(const std::string& id) const {
  auto it = lobbies_by_id_.find(id);
  return it == lobbies_by_id_.end() ? nullptr : it->second;
}

// Both ids have to match: a room id is looked up inside the given lobby and not across all of
// them.
Room* Rooms::Find(const std::string& lobby_id, const std::string& room_id) {
  const Lobby* lobby = LobbyById(lobby_id);
  if (!lobby) return nullptr;
  auto it = lobby->rooms.find(room_id);
  return it == lobby->rooms.end() ? nullptr : it->second.get();
}

const Room* Rooms::Find(const std::string& lobby_id, const std::string& room_id) const {
  const Lobby* lobby = LobbyById(lobby_id);
  if (!lobby) return nullptr;
  auto it = lobby->rooms.find(room_id);
  return it == lobby->rooms.end() ? nullptr : it->second.get();
}

// A seat kept for a disconnected user is not enough; the user has to be connected in the room.
Room* Rooms::FindForMember(const std::string& user, const std::string& lobby_id, const std::string& room_id) {
  Room* room = Find(lobby_id, room_id);
  if (!room) return nullptr;
  const auto* seat = room->FindSeat(user);
  return seat && seat->connected ? room : nullptr;
}

bool Rooms::IsConnectedMember(const std::string& user, const std::string& lobby_id, const std::string& room_id) const {
  const Lobby* lobby = LobbyById(lobby_id);
  if (!lobby) return false;
  auto it = lobby->rooms.find(room_id);
  if (it == lobby->rooms.end()) return false;
  const auto* seat = it->second->FindSeat(user);
  return seat && seat->connected;
}

// Returns a copy, so a caller can walk it while seats are given up and the index changes.
std::vector<Room*> Rooms::RoomsOf(const std::string& user) const {
  auto it = seated_.find(user);
  return it == seated_.end() ? std::vector<Room*>{} : it->second;
}

Room& Rooms::Create(Lobby& lobby, const JoinRequest& request, std::unique_ptr<RoomPlugin> plugin,
                    const records::RoomOptions& options, bool seats_decided) {
  auto room = std::make_unique<Room>();
  room->id = RandomHex(12);
  room->lobby_id = lobby.id;
  room->lobby_name = lobby.name;
  room->name = request.room_name;
  room->plugin_name = request.plugin_name;
  room->creator = request.user_id;
  room->is_public = request.is_public;
  room->options = options;
  room->seats_decided = seats_decided;
  room->plugin = std::move(plugin);
  // Taken before the move below, which leaves `room` null; the Room itself stays at its heap
  // address, so the reference and the index pointers remain good.
  Room& ref = *room;
  lobby.rooms.emplace(room->id, std::move(room));
  if (!ref.name.empty()) lobby.named.emplace(ref.name, &ref);
  created_[ref.creator].push_back(&ref);
  ++room_count_;
  return ref;
}

// The order matters: the seats and the creator are read from the room to clear the indexes, and
// erasing it from the lobby destroys it. Callers must not touch the room afterwards, nor count on
// its lobby still being there.
void Rooms::Remove(Room& room) {
  for (const auto& seat : room.seats) EraseFromList(seated_, seat.user_id, &room);
  EraseFromList(created_, room.creator, &room);
  auto lobby_it = lobbies_by_id_.find(room.lobby_id);
  if (lobby_it == lobbies_by_id_.end()) return;
  Lobby& lobby = *lobby_it->second;
  // The name is freed only when it points to this very room, so another room holding it stays
  // reachable.
  if (auto named = lobby.named.find(room.name); named != lobby.named.end() && named->second == &room) lobby.named.erase(named);
  lobby.rooms.erase(room.id);  // `room` is gone from here on
  --room_count_;
  if (lobby.rooms.empty()) {
    // Copied because the lobby owns this string and is destroyed by the erase by name. The id
    // index goes first, as it merely points at the lobby that the name map owns.
    const std::string name = lobby.name;
    lobbies_by_id_.erase(lobby_it);
    lobbies_by_name_.erase(name);
  }
}

// Removes the seat and its index entry together; setting `empty_since` is left to the caller.
void Rooms::Unseat(Room& room, const std::string& user) {
  auto& seats = room.seats;
  seats.erase(std::remove_if(seats.begin(), seats.end(), [&](const auto& s) { return s.user_id == user; }), seats.end());
  EraseFromList(seated_, user, &room);
}

bool Rooms::MakeRoomForCreator(const std::string& user) {
  auto it = created_.find(user);
  // The count covers the rooms this user made that still exist, including those the user has since
  // left.
  if (it == created_.end() || it->second.size() < max_rooms_per_user_) return true;
  for (Room* room : it->second) {
    if (!room->HasHumanSeat()) {
      // Remove edits the very list being walked, so the loop has to end here. The room goes at
      // once, without waiting for its EmptyRoomTtl.
      Remove(*room);
      return true;
    }
  }
  return false;
}

Result<Joined> Rooms::Seat(Room& room, const JoinRequest& request, RoomClock::time_point now) {
  // Looked at before the two refusals below, so a returning player gets the seat back even in a
  // full room or a started game. The request's properties replace the old ones, and none given
  // means an empty map.
  if (auto* seat = room.FindSeat(request.user_id)) {
    seat->connected = true;
    seat->properties = request.options.PlayerProperties.value_or(records::StringMap());
    room.empty_since.reset();
    return Joined{&room, true};
  }
  if (!room.HasFreeSeat()) return Fail("The room is full.");
  if (!room.Admits()) return Fail("The game at this table has already started.");
  room.seats.push_back({request.user_id, request.options.PlayerProperties.value_or(records::StringMap()), true, now, {}});
  seated_[request.user_id].push_back(&room);
  room.empty_since.reset();
  return Joined{&room, false};
}

Result<Joined> Rooms::CreateAndJoin(const JoinRequest& request, RoomClock::time_point now) {
  Lobby* lobby = LobbyNamed(request.lobby_name);
  if (lobby && !request.room_name.empty()) {
    // When the name is taken, the caller joins that room as it stands: the plug-in and options in
    // the request are not applied. A request without a name skips this and asks for a new room.
    if (auto it = lobby->named.find(request.room_name); it != lobby->named.end()) return Seat(*it->second, request, now);
  }
  // The room's plug-in sees the request first and may refuse it (a table that does not exist).
  records::RoomOptions options = Sanitize(request.options);
  options.PlayerProperties.reset();  // those belong to the seat, not the room
  auto plugin = factory_(request.plugin_name);
  bool seats_decided = false;
  if (plugin) {
    RoomSetup setup{request.lobby_name, request.room_name, request.is_public, request.user_id, options};
    if (auto configured = plugin->Configure(setup); !configured) return configured.error();
    // Bounded a second time because Configure can change `options` through the reference in the
    // setup.
    options = Sanitize(options);
    seats_decided = setup.seats_decided;
  }
  // Comes after Configure, so that a request the plug-in refuses does not cost the user an empty
  // room.
  if (!MakeRoomForCreator(request.user_id))
    return Fail("You have too many open rooms (" + std::to_string(max_rooms_per_user_) + "). Leave one first.");
  lobby = LobbyNamed(request.lobby_name);  // giving up a room may have removed its lobby
  if (!lobby) {
    auto made = std::make_unique<Lobby>();
    made->id = RandomHex(8);
    made->name = request.lobby_name;
    lobby = made.get();
    lobbies_by_id_.emplace(made->id, lobby);
    lobbies_by_name_.emplace(made->name, std::move(made));
  }
  return Seat(Create(*lobby, request, std::move(plugin), options, seats_decided), request, now);
}

Result<Joined> Rooms::JoinRandom(const JoinRequest& request, RoomClock::time_point now) {
  if (Lobby* lobby = LobbyNamed(request.lobby_name)) {
    // Fullest room first, so tables fill up and start instead of spreading players thin.
    Room* best = nullptr;
    for (auto& [id, room] : lobby->rooms) {
      // Rooms where the user already has a seat are passed over; getting back into those goes
      // through the other joins.
      if (!room->is_public || !room->Admits() || room->FindSeat(request.user_id)) continue;
      if (!request.plugin_name.empty() && room->plugin_name != request.plugin_name) continue;
      // The wish is bounded like a room's own count before comparing, so a request for 20 seats
      // matches a room made with 8. A count of 0 or less means any size.
      if (!room->seats_decided && request.options.MaxPlayers > 0 &&
          room->options.MaxPlayers != Sanitize(request.options).MaxPlayers)
        continue;
      // Computer players' seats count towards fullness, and on a tie the room met first is kept.
      if (!best || room->seats.size() > best->seats.size()) best = room.get();
    }
    if (best) return Seat(*best, request, now);
  }
  return Fail("No room available.");
}

Result<Joined> Rooms::JoinByIds(const JoinRequest& request, const std::string& lobby_id, const std::string& room_id,
                                RoomClock::time_point now) {
  // The name is used only when both ids are empty; with just one of them given, the lookup by ids
  // decides.
  if (lobby_id.empty() && room_id.empty()) {
    if (request.room_name.empty()) return Fail("No room given.");
    if (Lobby* lobby = LobbyNamed(request.lobby_name)) {
      if (auto it = lobby->named.find(request.room_name); it != lobby->named.end()) return Seat(*it->second, request, now);
    }
    return Fail("Room not found.");
  }
  Room* room = Find(lobby_id, room_id);
  if (!room) return Fail("Room not found.");
  return Seat(*room, request, now);
}

// Unlike Seat, this gives no new seat and leaves the seat's properties as they were.
Result<Joined> Rooms::Rejoin(const std::string& user, const std::string& lobby_id, const std::string& room_id,
                             RoomClock::time_point now) {
  Room* room = Find(lobby_id, room_id);
  if (!room) return Fail("Room not found.");
  auto* seat = room->FindSeat(user);
  if (!seat) return Fail("No seat is kept for you in this room.");
  seat->connected = true;
  room->empty_since.reset();
  (void)now;
  return Joined{room, true};
}

// Rebuilds a room under its earlier ids. The checks run before anything is changed, so a refusal
// leaves the lobbies untouched. Configure is not called, and the creator's room limit is not
// applied.
Result<Room*> Rooms::Restore(const RoomRestore& restore, std::unique_ptr<RoomPlugin> plugin,
                             RoomClock::time_point now) {
  if (restore.lobby_id.empty() || restore.room_id.empty() || restore.lobby_name.empty())
    return Fail("A restored room needs its lobby id, room id and lobby name.");
  Lobby* lobby = LobbyNamed(restore.lobby_name);
  // A lobby name and a lobby id have to stay paired one to one, since one map finds the lobby by
  // name and the other by id.
  if (lobby && lobby->id != restore.lobby_id) return Fail("The lobby has another id now.");
  if (!lobby && LobbyById(restore.lobby_id)) return Fail("The lobby id belongs to another lobby.");
  if (lobby && (lobby->rooms.count(restore.room_id) || (!restore.room_name.empty() && lobby->named.count(restore.room_name))))
    return Fail("The room is open already.");
  if (!lobby) {
    auto made = std::make_unique<Lobby>();
    made->id = restore.lobby_id;
    made->name = restore.lobby_name;
    lobby = made.get();
    lobbies_by_id_.emplace(made->id, lobby);
    lobbies_by_name_.emplace(made->name, std::move(made));
  }
  auto room = std::make_unique<Room>();
  room->id = restore.room_id;
  room->lobby_id = lobby->id;
  room->lobby_name = lobby->name;
  room->name = restore.room_name;
  room->plugin_name = restore.plugin_name;
  room->creator = restore.creator;
  room->is_public = restore.is_public;
  room->options = Sanitize(restore.options);
  room->options.PlayerProperties.reset();
  room->plugin = plugin ? std::move(plugin) : factory_(restore.plugin_name);
  for (const auto& seat : restore.seats) {
    // A user listed twice keeps the first seat.
    if (room->FindSeat(seat.user_id)) continue;
    // Nobody is connected after a restart: every player's seat waits for its player from now.
    room->seats.push_back({seat.user_id, {}, false, now, {}, seat.is_bot});
  }
  // Starts the empty time at the restore, but Expire still spares the room while a human seat is
  // kept.
  room->empty_since = now;
  Room& ref = *room;
  lobby->rooms.emplace(ref.id, std::move(room));
  if (!ref.name.empty()) lobby->named.emplace(ref.name, &ref);
  // Computer players are left out of the member index, here as in AddBotSeat.
  for (const auto& seat : ref.seats)
    if (!seat.is_bot) seated_[seat.user_id].push_back(&ref);
  if (!ref.creator.empty()) created_[ref.creator].push_back(&ref);
  ++room_count_;
  return &ref;
}

// The room returned still exists even if that was its last player; Expire removes it once its time
// is up.
Result<Room*> Rooms::Leave(const std::string& user, const std::string& lobby_id, const std::string& room_id,
                           RoomClock::time_point now) {
  Room* room = Find(lobby_id, room_id);
  if (!room) return Fail("Room not found.");
  if (!room->FindSeat(user)) return Fail("You are not in this room.");
  Unseat(*room, user);
  // An empty time already running is not restarted, or each later departure would prolong the
  // room's life.
  if (!room->HasConnectedPlayer() && !room->empty_since) room->empty_since = now;
  return room;
}

bool Rooms::AddBotSeat(Room& room, const std::string& bot_id, RoomClock::time_point now) {
  // Refuses a full room and an id that is already seated, so a repeated call adds no second seat.
  if (!room.HasFreeSeat() || room.FindSeat(bot_id)) return false;
  records::StringMap none;
  room.seats.push_back({bot_id, none, false, now, {}, true});
  return true;
}

void Rooms::RemoveSeat(Room& room, const std::string& user, RoomClock::time_point now) {
  if (!room.FindSeat(user)) return;
  Unseat(room, user);
  if (!room.HasConnectedPlayer() && !room.empty_since) room.empty_since = now;
}

// Seats are kept and marked, not removed. The rooms returned are those where the user was
// connected until now, so a second call for the same user returns none.
std::vector<Room*> Rooms::Disconnected(const std::string& user, RoomClock::time_point now) {
  std::vector<Room*> out;
  for (Room* room : RoomsOf(user)) {
    auto* seat = room->FindSeat(user);
    if (!seat || !seat->connected) continue;
    seat->connected = false;
    seat->disconnected_at = now;
    if (!room->HasConnectedPlayer() && !room->empty_since) room->empty_since = now;
    out.push_back(room);
  }
  return out;
}

// For a PlayerTtl of 30 and an EmptyRoomTtl of 60, suppose the last player drops at second 100.
// The room counts as empty from 100, the first sweep from 130 on gives up the seat, and the first
// from 160 on removes the room. With a PlayerTtl of 0 the next sweep already takes the seat.
std::vector<Expiry> Rooms::Expire(RoomClock::time_point now) {
  std::vector<Expiry> out;
  std::vector<Room*> removed;
  for (auto& [name, lobby] : lobbies_by_name_) {
    for (auto& [id, owned] : lobby->rooms) {
      Room& room = *owned;
      Expiry expiry{room.lobby_id, room.id, {}, false};
      const auto player_ttl = std::chrono::seconds(room.options.PlayerTtl);
      for (const auto& seat : room.seats)
        if (!seat.is_bot && !seat.connected && now - seat.disconnected_at >= player_ttl)
          expiry.removed_players.push_back(seat.user_id);
      // The names are gathered first because Unseat erases from the seats walked above.
      for (const auto& user : expiry.removed_players) Unseat(room, user);
      if (!room.HasConnectedPlayer() && !room.empty_since) room.empty_since = now;
      // Computer players alone do not keep a room.
      if (!room.HasHumanSeat() && room.empty_since &&
          now - *room.empty_since >= std::chrono::seconds(room.options.EmptyRoomTtl)) {
        expiry.room_removed = true;
        removed.push_back(&room);
      }
      if (!expiry.removed_players.empty() || expiry.room_removed) out.push_back(std::move(expiry));
    }
  }
  // Removed after the walk: removing a lobby's last room removes the lobby from the map walked.
  for (Room* room : removed) Remove(*room);
  return out;
}

// Counts seats, not distinct people: a player in two rooms of a lobby counts twice, and a seat
// kept for someone disconnected counts as well. Lobbies without human seats are left out.
std::map<std::string, std::size_t> Rooms::PlayersByLobby() const {
  std::map<std::string, std::size_t> players;
  for (const auto& [name, lobby] : lobbies_by_name_) {
    std::size_t seated = 0;
    for (const auto& [id, room] : lobby->rooms)
      for (const auto& seat : room->seats) seated += seat.is_bot ? 0 : 1;
    if (seated > 0) players[name] = seated;
  }
  return players;
}

// Searches every lobby, whereas FindNamed looks in one.
bool Rooms::HasRoomNamed(const std::string& room_name) const {
  for (const auto& [name, lobby] : lobbies_by_name_)
    if (lobby->named.count(room_name)) return true;
  return false;
}

// Also finds a room whose players have all left, until it is removed; RoomCodeGuard therefore
// checks HasHumanSeat on the result.
const Room* Rooms::FindNamed(const std::string& lobby_name, const std::string& room_name) const {
  auto lobby = lobbies_by_name_.find(lobby_name);
  if (lobby == lobbies_by_name_.end()) return nullptr;
  auto room = lobby->second->named.find(room_name);
  return room == lobby->second->named.end() ? nullptr : room->second;
}

}  // namespace ludo::server
