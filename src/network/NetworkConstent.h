/*
 * Holds the strings shared with the game server: the keys and hub methods the client uses, and the
 * names of the methods the server calls back. The room request builders take their JSON keys from
 * here, so changing a value changes what goes over the wire.
 */
#pragma once
// Hub method names and dictionary keys of the room protocol, as the server spells them.
#include <string_view>

namespace ludo::network {

struct NetworkConstent {
  // The casing of the keys is mixed: this one, roomName and roomOptions start in lower case, the
  // others with a capital.
  static constexpr std::string_view Lobby = "lobby";
  static constexpr std::string_view Method = "Method";
  static constexpr std::string_view RoomName = "roomName";
  static constexpr std::string_view RoomOption = "roomOptions";
  // The key sent is "Plugin", shorter than the constant's name.
  static constexpr std::string_view PluginName = "Plugin";
  static constexpr std::string_view IsPublicRoom = "IsPublicRoom";
  static constexpr std::string_view RoomId = "RoomId";
  static constexpr std::string_view LobbyId = "LobbyId";
  static constexpr std::string_view Data = "Data";
  static constexpr std::string_view OnRequestEvent = "OnRequestEvent";
  static constexpr std::string_view ConnectUser = "ConnectUser";
  static constexpr std::string_view JoinRoom = "JoinRoom";
  // The value has a capital J where the constant's name does not.
  static constexpr std::string_view RejoinRoom = "ReJoinRoom";
  static constexpr std::string_view LeaveRoom = "LeaveRoom";
  static constexpr std::string_view PublicBroadcast = "PublicBroadcast";
  // A message text, not a key or a method name.
  static constexpr std::string_view ERROR_SERVER_ADDRESS_NOT_FOUND = "Invelid server address!";
};

// The one hub of the game server.
enum class Hubs { Event = 0 };
inline constexpr std::string_view kEventHub = "Event";

// Hub methods the server calls on us.
struct ServerMethods {
  static constexpr std::string_view EventResponse = "EventResponse";
  static constexpr std::string_view OnPublicBroadcast = "OnPublicBroadcast";
  static constexpr std::string_view OnConnectUser = "OnConnectUser";
  static constexpr std::string_view OnConnectUserFailed = "OnConnectUserFailed";
  static constexpr std::string_view OnRoomJoined = "OnRoomJoined";
  static constexpr std::string_view OnRoomJoinFailed = "OnRoomJoinFailed";
  static constexpr std::string_view OnSwitchRoom = "OnSwitchRoom";
  static constexpr std::string_view OnLeaveRoom = "OnLeaveRoom";
};

}  // namespace ludo::network
