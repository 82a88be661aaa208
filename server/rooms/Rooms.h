#pragma once
// Lobbies and their rooms: matchmaking, seats kept for disconnected players, and expiry. Pure
// bookkeeping by user id with time passed in, so it is tested with a manual clock; the hub turns
// the results into replies. Rooms are found by id through hash maps (never by scanning), a lobby
// goes when its last room goes, and one user can keep only so many rooms open.
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Result.h"
#include "records/HubRecords.h"
#include "server/rooms/RoomPlugin.h"
#include "server/signalr/ConnectionSlot.h"

namespace ludo::server {

using RoomClock = std::chrono::steady_clock;

struct Seat {
  std::string user_id;
  records::StringMap properties;
  bool connected = true;
  RoomClock::time_point disconnected_at{};
  ConnectionSlot slot;  // the connection the player took the seat on (set by the hub)
  bool is_bot = false;  // a computer player's seat: no connection, never expires
};

struct Room {
  std::string id;
  std::string lobby_id;
  std::string lobby_name;
  std::string name;  // room name (private rooms are found by it)
  std::string plugin_name;
  std::string creator;  // the user whose request made the room
  bool is_public = true;
  records::RoomOptions options;
  bool seats_decided = false;  // the plug-in set the seat count, not the request
  std::vector<Seat> seats;
  std::optional<RoomClock::time_point> empty_since;
  std::unique_ptr<RoomPlugin> plugin;

  const Seat* FindSeat(const std::string& user) const;
  Seat* FindSeat(const std::string& user);
  bool HasFreeSeat() const { return static_cast<int>(seats.size()) < options.MaxPlayers; }
  std::vector<std::string> ConnectedPlayers() const;
  bool HasConnectedPlayer() const;
  bool HasHumanSeat() const;
  // Whether a new player may take a seat now (the plug-in may close the room to newcomers).
  bool Admits() const { return HasFreeSeat() && (!plugin || plugin->AcceptsNewPlayers()); }
};

struct JoinRequest {
  std::string user_id;
  std::string lobby_name;
  std::string room_name;
  std::string plugin_name;
  bool is_public = true;
  records::RoomOptions options;
};

// A room whose match was running when the server stopped, as it is made again at start-up.
struct RoomRestore {
  std::string lobby_id, room_id, lobby_name, room_name, plugin_name, creator;
  bool is_public = true;
  records::RoomOptions options;
  struct Seat {
    std::string user_id;
    bool is_bot = false;
  };
  std::vector<Seat> seats;
};

// Outcome of a seat change: the room concerned, and whether the seat was kept from before.
struct Joined {
  Room* room = nullptr;
  bool rejoined = false;
};

// A room whose player seats expired or that was removed, for the hub to tell the plug-in.
struct Expiry {
  std::string lobby_id;
  std::string room_id;
  std::vector<std::string> removed_players;
  bool room_removed = false;
};

inline constexpr std::size_t kDefaultRoomsPerUser = 4;

class Rooms {
 public:
  // `max_rooms_per_user`: rooms one user may have created and still open.
  explicit Rooms(RoomPluginFactory factory, std::size_t max_rooms_per_user = kDefaultRoomsPerUser);

  // Method 1: joins the room of that name in the lobby when one exists, else creates it. A user
  // at the cap first gives up the oldest of their rooms in which nobody holds a seat; when every
  // one of them is still occupied the request is refused.
  Result<Joined> CreateAndJoin(const JoinRequest& request, RoomClock::time_point now);
  // Method 2: a public room of the lobby with a free seat, or an error.
  Result<Joined> JoinRandom(const JoinRequest& request, RoomClock::time_point now);
  // Method 3: the room with these ids, or (ids empty) the room of that name in the lobby.
  Result<Joined> JoinByIds(const JoinRequest& request, const std::string& lobby_id, const std::string& room_id,
                           RoomClock::time_point now);
  // A player whose seat is still kept takes it again.
  Result<Joined> Rejoin(const std::string& user, const std::string& lobby_id, const std::string& room_id,
                        RoomClock::time_point now);
  // Makes a room of a match that was running when the server stopped, with its lobby id, room id
  // and names: players' seats disconnected as of `now` (kept the room's player TTL for them to
  // come back), bots' seats as bots, and `plugin` resuming the match. Refused when a room or a
  // lobby already holds one of the ids.
  Result<Room*> Restore(const RoomRestore& restore, std::unique_ptr<RoomPlugin> plugin, RoomClock::time_point now);
  // Leaves the room (the seat is given up). Returns the room, which may be empty now.
  Result<Room*> Leave(const std::string& user, const std::string& lobby_id, const std::string& room_id,
                      RoomClock::time_point now);

  // A computer player's seat (the plug-in's); false when the room is full or has it already.
  bool AddBotSeat(Room& room, const std::string& bot_id, RoomClock::time_point now);
  // The plug-in gives up a player's seat (a player it removed from the game).
  void RemoveSeat(Room& room, const std::string& user, RoomClock::time_point now);

  // The user's connection went away: its seats are kept for the room's player TTL.
  std::vector<Room*> Disconnected(const std::string& user, RoomClock::time_point now);

  // Removes expired seats and rooms.
  std::vector<Expiry> Expire(RoomClock::time_point now);

  Room* Find(const std::string& lobby_id, const std::string& room_id);
  const Room* Find(const std::string& lobby_id, const std::string& room_id) const;
  // The room when the user holds a connected seat in it, else null: the only senders accepted
  // into a room, resolved with one lookup per message.
  Room* FindForMember(const std::string& user, const std::string& lobby_id, const std::string& room_id);
  bool IsConnectedMember(const std::string& user, const std::string& lobby_id, const std::string& room_id) const;
  std::vector<Room*> RoomsOf(const std::string& user) const;
  std::size_t room_count() const { return room_count_; }
  // Seated players (connected or keeping their seat) by lobby name.
  std::map<std::string, std::size_t> PlayersByLobby() const;
  // Whether any lobby has a room of that name (private rooms are named by their code).
  bool HasRoomNamed(const std::string& room_name) const;
  // The room of that name in the lobby of that name, or null.
  const Room* FindNamed(const std::string& lobby_name, const std::string& room_name) const;
  std::size_t lobby_count() const { return lobbies_by_name_.size(); }

 private:
  struct Lobby {
    std::string id;
    std::string name;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms;  // by room id
    std::unordered_map<std::string, Room*> named;                  // rooms with a name, by name
  };
  using RoomList = std::vector<Room*>;

  Lobby* LobbyNamed(const std::string& name);
  const Lobby* LobbyById(const std::string& id) const;
  Room& Create(Lobby& lobby, const JoinRequest& request, std::unique_ptr<RoomPlugin> plugin,
               const records::RoomOptions& options, bool seats_decided);
  Result<Joined> Seat(Room& room, const JoinRequest& request, RoomClock::time_point now);
  // Makes room under the user's cap; false when every room they opened is occupied.
  bool MakeRoomForCreator(const std::string& user);
  // Removes the room and every index entry for it; the lobby too when it was its last room.
  void Remove(Room& room);
  // Gives up the user's seat in the room (the room stays).
  void Unseat(Room& room, const std::string& user);

  RoomPluginFactory factory_;
  std::size_t max_rooms_per_user_;
  std::size_t room_count_ = 0;
  std::unordered_map<std::string, std::unique_ptr<Lobby>> lobbies_by_name_;
  std::unordered_map<std::string, Lobby*> lobbies_by_id_;
  std::unordered_map<std::string, RoomList> seated_;   // user -> rooms holding a seat of theirs
  std::unordered_map<std::string, RoomList> created_;  // user -> open rooms they created, oldest first
};

}  // namespace ludo::server
