#pragma once
// The game logic that runs inside a room, chosen by the "Plugin" name of the room request. The
// hub hands it the events players raise into the room; it answers through the room's context.
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "records/HubRecords.h"

namespace ludo::server {

struct RoomEvent {
  std::string Method;        // in-game event code
  nlohmann::json Data;       // payload as sent
  int ActionCode = 0;
};

// A room being made, as its plug-in may check and adjust it before the first seat is taken.
struct RoomSetup {
  std::string lobby_name;
  std::string room_name;
  bool is_public = true;
  std::string creator;
  records::RoomOptions& options;  // as the request gave them (already bounded)
  // Set by a plug-in that decides the seats itself: a random join then ignores the seat count a
  // request names.
  bool seats_decided = false;
};

// What a plug-in may do to its room. User ids are the server's bound identities.
class RoomContext {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // Reaches the room again after an asynchronous step: runs `work` with the room's context when
  // the room still exists, else never.
  using Reentry = std::function<void(const std::function<void(RoomContext&)>& work)>;

  virtual ~RoomContext() = default;
  virtual const std::string& room_id() const = 0;
  virtual const std::string& lobby_id() const = 0;
  virtual const std::string& lobby_name() const = 0;
  virtual const std::string& room_name() const = 0;
  virtual bool is_public() const = 0;
  // The options the room was made with (seats, seat keeping), after its plug-in's adjustment.
  virtual const records::RoomOptions& options() const = 0;
  virtual std::vector<std::string> ConnectedPlayers() const = 0;
  // Sends an "EventResponse" of type EVENT to one player.
  virtual void SendEvent(const std::string& user_id, const std::string& method, const nlohmann::json& data,
                         bool status = true, const std::string& message = {}) = 0;
  // The same event to several players: sealed once for all of them.
  virtual void SendEventToEach(const std::vector<std::string>& user_ids, const std::string& method,
                               const nlohmann::json& data) = 0;
  virtual TimePoint Now() const = 0;
  // The plug-in's next `OnWake`, fired from the server's loop at or soon after `at` (one per
  // room: a later call replaces it). Nothing: no wake-up.
  virtual void WakeAt(std::optional<TimePoint> at) = 0;
  // A seat that no connection holds and that never expires (a computer player); counted as taken
  // by matchmaking.
  virtual void AddBotSeat(const std::string& bot_id) = 0;
  // Gives up a player's seat for the plug-in (removed from the game); the plug-in is not told.
  virtual void RemoveSeat(const std::string& user_id) = 0;
  virtual Reentry Later() = 0;
};

class RoomPlugin {
 public:
  virtual ~RoomPlugin() = default;
  // Before the room exists: an error refuses the request that would make it, with its message.
  virtual Result<void> Configure(RoomSetup& /*setup*/) { return Ok(); }
  // Whether someone new may take a seat (a seat kept for a returning player is always taken back).
  virtual bool AcceptsNewPlayers() const { return true; }
  virtual void OnPlayerJoined(RoomContext& /*room*/, const std::string& /*user_id*/, bool /*rejoined*/) {}
  virtual void OnPlayerLeft(RoomContext& /*room*/, const std::string& /*user_id*/) {}
  virtual void OnPlayerDisconnected(RoomContext& /*room*/, const std::string& /*user_id*/) {}
  virtual void OnEvent(RoomContext& room, const std::string& sender, const RoomEvent& event) = 0;
  virtual void OnWake(RoomContext& /*room*/) {}
  // Whether the room's broadcasts are a table's chat and emoji, held to their rules
  // (hub/BroadcastGuard); a plain relay room passes them on as they come.
  virtual bool GuardsBroadcasts() const { return false; }
  // Whether `user` sits at seat number `position` (an emoji names both).
  virtual bool SeatsAt(const std::string& /*user*/, int /*position*/) const { return true; }
};

// Makes the plug-in of a new room by name; never returns null (unknown names get the default).
using RoomPluginFactory = std::function<std::unique_ptr<RoomPlugin>(const std::string& name)>;

// The default logic until a game referee takes the room: every event goes to the other players.
class RelayPlugin : public RoomPlugin {
 public:
  void OnEvent(RoomContext& room, const std::string& sender, const RoomEvent& event) override {
    for (const auto& user : room.ConnectedPlayers())
      if (user != sender) room.SendEvent(user, event.Method, event.Data);
  }
};

}  // namespace ludo::server
