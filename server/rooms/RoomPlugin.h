#pragma once
// The game logic that runs inside a room, chosen by the "Plugin" name of the room request. The
// hub hands it the events players raise into the room; it answers through the room's context.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ludo::server {

struct RoomEvent {
  std::string Method;        // in-game event code
  nlohmann::json Data;       // payload as sent
  int ActionCode = 0;
};

// What a plug-in may do to its room. User ids are the server's bound identities.
class RoomContext {
 public:
  virtual ~RoomContext() = default;
  virtual const std::string& room_id() const = 0;
  virtual const std::string& lobby_id() const = 0;
  virtual std::vector<std::string> ConnectedPlayers() const = 0;
  // Sends an "EventResponse" of type EVENT to one player.
  virtual void SendEvent(const std::string& user_id, const std::string& method, const nlohmann::json& data,
                         bool status = true, const std::string& message = {}) = 0;
};

class RoomPlugin {
 public:
  virtual ~RoomPlugin() = default;
  virtual void OnPlayerJoined(RoomContext& /*room*/, const std::string& /*user_id*/, bool /*rejoined*/) {}
  virtual void OnPlayerLeft(RoomContext& /*room*/, const std::string& /*user_id*/) {}
  virtual void OnPlayerDisconnected(RoomContext& /*room*/, const std::string& /*user_id*/) {}
  virtual void OnEvent(RoomContext& room, const std::string& sender, const RoomEvent& event) = 0;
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
