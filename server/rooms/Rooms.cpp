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
  if (options.MaxPlayers <= 0) options.MaxPlayers = kDefaultSeats;
  options.MaxPlayers = std::min(options.MaxPlayers, kMaxSeats);
  options.PlayerTtl = std::clamp(options.PlayerTtl, 0, kMaxTtlSeconds);
  options.EmptyRoomTtl = std::clamp(options.EmptyRoomTtl, 0, kMaxTtlSeconds);
  return options;
}

}  // namespace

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

std::vector<std::string> Room::ConnectedPlayers() const {
  std::vector<std::string> out;
  for (const auto& seat : seats)
    if (seat.connected) out.push_back(seat.user_id);
  return out;
}

Rooms::Rooms(RoomPluginFactory factory) : factory_(std::move(factory)) {}

Rooms::Lobby& Rooms::LobbyNamed(const std::string& name) {
  auto it = lobbies_.find(name);
  if (it != lobbies_.end()) return it->second;
  Lobby lobby;
  lobby.id = RandomHex(8);
  lobby.name = name;
  return lobbies_.emplace(name, std::move(lobby)).first->second;
}

const Rooms::Lobby* Rooms::LobbyById(const std::string& id) const {
  for (const auto& [name, lobby] : lobbies_)
    if (lobby.id == id) return &lobby;
  return nullptr;
}

Room* Rooms::Find(const std::string& lobby_id, const std::string& room_id) {
  const Lobby* lobby = LobbyById(lobby_id);
  if (!lobby) return nullptr;
  auto it = lobby->rooms.find(room_id);
  return it == lobby->rooms.end() ? nullptr : it->second.get();
}

Room& Rooms::Create(Lobby& lobby, const JoinRequest& request) {
  auto room = std::make_unique<Room>();
  room->id = RandomHex(12);
  room->lobby_id = lobby.id;
  room->lobby_name = lobby.name;
  room->name = request.room_name;
  room->plugin_name = request.plugin_name;
  room->is_public = request.is_public;
  room->options = Sanitize(request.options);
  room->options.PlayerProperties.reset();  // those belong to the seat, not the room
  room->plugin = factory_(request.plugin_name);
  Room& ref = *room;
  lobby.rooms.emplace(room->id, std::move(room));
  return ref;
}

Result<Joined> Rooms::Seat(Room& room, const JoinRequest& request, RoomClock::time_point now) {
  if (auto* seat = room.FindSeat(request.user_id)) {
    seat->connected = true;
    seat->properties = request.options.PlayerProperties.value_or(records::StringMap());
    room.empty_since.reset();
    return Joined{&room, true};
  }
  if (!room.HasFreeSeat()) return Fail("The room is full.");
  room.seats.push_back({request.user_id, request.options.PlayerProperties.value_or(records::StringMap()), true, now});
  room.empty_since.reset();
  return Joined{&room, false};
}

Result<Joined> Rooms::CreateAndJoin(const JoinRequest& request, RoomClock::time_point now) {
  Lobby& lobby = LobbyNamed(request.lobby_name);
  if (!request.room_name.empty()) {
    for (auto& [id, room] : lobby.rooms)
      if (room->name == request.room_name) return Seat(*room, request, now);
  }
  return Seat(Create(lobby, request), request, now);
}

Result<Joined> Rooms::JoinRandom(const JoinRequest& request, RoomClock::time_point now) {
  auto it = lobbies_.find(request.lobby_name);
  if (it != lobbies_.end()) {
    // Fullest room first, so tables fill up and start instead of spreading players thin.
    Room* best = nullptr;
    for (auto& [id, room] : it->second.rooms) {
      if (!room->is_public || !room->HasFreeSeat() || room->FindSeat(request.user_id)) continue;
      if (!request.plugin_name.empty() && room->plugin_name != request.plugin_name) continue;
      if (request.options.MaxPlayers > 0 && room->options.MaxPlayers != Sanitize(request.options).MaxPlayers) continue;
      if (!best || room->seats.size() > best->seats.size()) best = room.get();
    }
    if (best) return Seat(*best, request, now);
  }
  return Fail("No room available.");
}

Result<Joined> Rooms::JoinByIds(const JoinRequest& request, const std::string& lobby_id, const std::string& room_id,
                                RoomClock::time_point now) {
  if (lobby_id.empty() && room_id.empty()) {
    if (request.room_name.empty()) return Fail("No room given.");
    auto it = lobbies_.find(request.lobby_name);
    if (it != lobbies_.end()) {
      for (auto& [id, room] : it->second.rooms)
        if (room->name == request.room_name) return Seat(*room, request, now);
    }
    return Fail("Room not found.");
  }
  Room* room = Find(lobby_id, room_id);
  if (!room) return Fail("Room not found.");
  return Seat(*room, request, now);
}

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

Result<Room*> Rooms::Leave(const std::string& user, const std::string& lobby_id, const std::string& room_id,
                           RoomClock::time_point now) {
  Room* room = Find(lobby_id, room_id);
  if (!room) return Fail("Room not found.");
  auto& seats = room->seats;
  auto it = std::find_if(seats.begin(), seats.end(), [&](const auto& s) { return s.user_id == user; });
  if (it == seats.end()) return Fail("You are not in this room.");
  seats.erase(it);
  if (room->ConnectedPlayers().empty() && !room->empty_since) room->empty_since = now;
  return room;
}

std::vector<Room*> Rooms::Disconnected(const std::string& user, RoomClock::time_point now) {
  std::vector<Room*> out;
  for (Room* room : RoomsOf(user)) {
    auto* seat = room->FindSeat(user);
    if (!seat->connected) continue;
    seat->connected = false;
    seat->disconnected_at = now;
    if (room->ConnectedPlayers().empty() && !room->empty_since) room->empty_since = now;
    out.push_back(room);
  }
  return out;
}

std::vector<Room*> Rooms::RoomsOf(const std::string& user) {
  std::vector<Room*> out;
  for (auto& [name, lobby] : lobbies_)
    for (auto& [id, room] : lobby.rooms)
      if (room->FindSeat(user)) out.push_back(room.get());
  return out;
}

bool Rooms::IsConnectedMember(const std::string& user, const std::string& lobby_id, const std::string& room_id) const {
  const Lobby* lobby = LobbyById(lobby_id);
  if (!lobby) return false;
  auto it = lobby->rooms.find(room_id);
  if (it == lobby->rooms.end()) return false;
  const auto* seat = it->second->FindSeat(user);
  return seat && seat->connected;
}

std::vector<Expiry> Rooms::Expire(RoomClock::time_point now) {
  std::vector<Expiry> out;
  for (auto& [name, lobby] : lobbies_) {
    for (auto it = lobby.rooms.begin(); it != lobby.rooms.end();) {
      Room& room = *it->second;
      Expiry expiry{room.lobby_id, room.id, {}, false};
      const auto player_ttl = std::chrono::seconds(room.options.PlayerTtl);
      auto& seats = room.seats;
      for (auto seat = seats.begin(); seat != seats.end();) {
        if (!seat->connected && now - seat->disconnected_at >= player_ttl) {
          expiry.removed_players.push_back(seat->user_id);
          seat = seats.erase(seat);
        } else {
          ++seat;
        }
      }
      if (room.ConnectedPlayers().empty() && !room.empty_since) room.empty_since = now;
      if (seats.empty() && room.empty_since && now - *room.empty_since >= std::chrono::seconds(room.options.EmptyRoomTtl)) {
        expiry.room_removed = true;
      }
      if (!expiry.removed_players.empty() || expiry.room_removed) out.push_back(expiry);
      if (expiry.room_removed) it = lobby.rooms.erase(it);
      else ++it;
    }
  }
  return out;
}

std::size_t Rooms::room_count() const {
  std::size_t count = 0;
  for (const auto& [name, lobby] : lobbies_) count += lobby.rooms.size();
  return count;
}

}  // namespace ludo::server
