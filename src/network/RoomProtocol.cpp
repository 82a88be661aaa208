/*
 * Turns room requests into JSON text without keeping any state. Events and broadcasts fill typed
 * models, while the matching, joining, rejoining, switching and leaving requests fill a string map
 * whose Method entry carries the request kind as a number. Ids pass through IdOrNull on the way
 * in; names are sent as given.
 */
#include "network/RoomProtocol.h"

#include "network/NetworkConstent.h"

namespace ludo::network::room {

using records::StringMap;

// Folds both forms of a missing id into one: null and "" give null, while "r1" comes back
// unchanged.
Text IdOrNull(const Text& id) { return id && !id->empty() ? id : Text{}; }

namespace {

// The map holds only text, so the enum's number travels as a string: ByIds becomes "3".
// Renumbering JoinMethod therefore changes the protocol.
Text Code(JoinMethod method) { return std::to_string(static_cast<int>(method)); }
Text Flag(bool value) { return value ? "True" : "False"; }
// The options become a JSON text of their own, which is then one string value inside the outer
// JSON.
Text Options(const records::RoomOptions& options) { return records::WriteMessage(options); }

}  // namespace

// The room supplies only its two ids; the type and action code are what set this apart from
// BroadcastContent, whose model is given neither.
std::string RaiseEventContent(const records::RoomInfo& room, const std::string& method, const records::Any& data,
                              int action_code, records::RequestType type) {
  records::BaseDataModel model;
  model.Type = type;
  model.RoomId = IdOrNull(room.RoomId);
  model.LobbyId = IdOrNull(room.LobbyId);
  model.Method = method;
  model.Data = data;
  model.ActionCode = action_code;
  return records::WriteMessage(model);
}

std::string BroadcastContent(const records::RoomInfo& room, const std::string& method, const records::Any& data) {
  records::BroadcastDataModel model;
  model.RoomId = IdOrNull(room.RoomId);
  model.LobbyId = IdOrNull(room.LobbyId);
  model.Method = method;
  model.Data = data;
  return records::WriteMessage(model);
}

std::string ConnectUserContent(const records::Actor& actor) { return records::WriteMessage(actor); }

// Serves both JoinOrCreate and Random, which differ only in the Method code. No ids are sent,
// since the room is looked for by lobby and room name.
std::string MatchContent(JoinMethod method, const Text& lobby_name, const Text& room_name, const Text& plugin_name,
                         const records::RoomOptions& options, bool is_public_room) {
  StringMap request;
  request.Set(NetworkConstent::Lobby, lobby_name);
  request.Set(NetworkConstent::RoomName, room_name);
  request.Set(NetworkConstent::PluginName, plugin_name);
  request.Set(NetworkConstent::IsPublicRoom, Flag(is_public_room));
  request.Set(NetworkConstent::RoomOption, Options(options));
  // Set last on purpose: the entries are added in the key order the server expects.
  request.Set(NetworkConstent::Method, Code(method));
  return records::WriteMessage(request);
}

// Sends names as well as ids, and the kind is fixed to ByIds, so Method is "3" here.
std::string JoinByIdsContent(const Text& lobby_id, const Text& room_id, const Text& plugin_name,
                             const Text& lobby_name, const Text& room_name, const records::RoomOptions& options) {
  StringMap request;
  request.Set(NetworkConstent::Lobby, lobby_name);
  request.Set(NetworkConstent::RoomName, room_name);
  request.Set(NetworkConstent::LobbyId, IdOrNull(lobby_id));
  request.Set(NetworkConstent::RoomId, IdOrNull(room_id));
  request.Set(NetworkConstent::PluginName, plugin_name);
  request.Set(NetworkConstent::RoomOption, Options(options));
  request.Set(NetworkConstent::Method, Code(JoinMethod::ByIds));
  return records::WriteMessage(request);
}

namespace {

// The shared body of the three requests that need nothing but ids. Without a method the key is
// left out altogether rather than sent as null.
std::string IdsContent(const Text& lobby_id, const Text& room_id, std::optional<JoinMethod> method) {
  StringMap request;
  request.Set(NetworkConstent::LobbyId, IdOrNull(lobby_id));
  request.Set(NetworkConstent::RoomId, IdOrNull(room_id));
  if (method) request.Set(NetworkConstent::Method, Code(*method));
  return records::WriteMessage(request);
}

}  // namespace

std::string RejoinContent(const Text& lobby_id, const Text& room_id) {
  return IdsContent(lobby_id, room_id, JoinMethod::Rejoin);
}
std::string SwitchContent(const Text& lobby_id, const Text& room_id) {
  return IdsContent(lobby_id, room_id, JoinMethod::Switch);
}
// The empty braces are an empty optional, so a leave request carries the two ids and no Method.
std::string LeaveContent(const Text& lobby_id, const Text& room_id) { return IdsContent(lobby_id, room_id, {}); }

}  // namespace ludo::network::room
