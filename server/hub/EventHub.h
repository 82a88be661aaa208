#pragma once
// The game's hub "Event": connecting a user, the room requests, broadcasts and raised events, all
// inside the envelope. Each hub connection is bound to the user it connected; room traffic is
// accepted only from a connected member of that room, whatever ids a request names.
#include <functional>
#include <map>
#include <string>

#include "envelope/Key.h"
#include "records/HubRecords.h"
#include "server/rooms/Rooms.h"
#include "server/signalr/Hub.h"

namespace ludo::server {

// Delivers one server->client hub call (method, single encrypted argument) to a connection.
using HubSender = std::function<void(const std::string& connection_id, const std::string& method, const std::string& argument)>;

class EventHub : public Hub {
 public:
  EventHub(envelope::Key key, Rooms& rooms, HubSender sender, std::function<RoomClock::time_point()> now);

  // Called after a user is bound to a connection (the server records it in storage).
  std::function<void(const records::Actor&)> on_user_connected;

  std::string_view Name() const override { return "Event"; }
  HubCallResult Invoke(const std::string& connection_id, std::string_view method, const nlohmann::json& args) override;
  void OnDisconnected(const std::string& connection_id, bool stop_called) override;

  // Seat and room expiry; call about once a second.
  void Tick();

  // The user bound to a connection, or "".
  std::string UserOf(const std::string& connection_id) const;

 private:
  class Context;

  void ConnectUser(const std::string& connection_id, const std::string& plain);
  void JoinRoom(const std::string& connection_id, const std::string& user, const std::string& plain);
  void ReJoinRoom(const std::string& connection_id, const std::string& user, const std::string& plain);
  void LeaveRoom(const std::string& connection_id, const std::string& user, const std::string& plain);
  void PublicBroadcast(const std::string& user, const std::string& plain);
  void OnRequestEvent(const std::string& connection_id, const std::string& user, const std::string& plain);

  void Reply(const std::string& connection_id, const std::string& method, const std::string& plain);
  void SendToUser(const std::string& user, const std::string& method, const std::string& plain);
  void RoomReply(const std::string& connection_id, const std::string& method, const std::string& message,
                 const Room* room);
  void Announce(Room& room, const std::string& user, bool rejoined);

  envelope::Key key_;
  Rooms& rooms_;
  HubSender sender_;
  std::function<RoomClock::time_point()> now_;
  std::map<std::string, std::string> user_of_connection_;
  std::map<std::string, std::string> connection_of_user_;
};

}  // namespace ludo::server
