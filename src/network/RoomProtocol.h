#pragma once
// The contents of the client's room requests, as message JSON in the key order the server
// expects. Pure functions: the connection encrypts and sends what these return.
#include <string>

#include "records/Records.h"

namespace ludo::network::room {

using records::Text;

// Request kinds carried in "Method".
enum class JoinMethod { JoinOrCreate = 1, Random = 2, ByIds = 3, Rejoin = 4, Switch = 5 };

std::string RaiseEventContent(const records::RoomInfo& room, const std::string& method, const records::Any& data,
                              int action_code, records::RequestType type);
std::string BroadcastContent(const records::RoomInfo& room, const std::string& method, const records::Any& data);
std::string ConnectUserContent(const records::Actor& actor);
// Create-and-join (1) or random join (2).
std::string MatchContent(JoinMethod method, const Text& lobby_name, const Text& room_name, const Text& plugin_name,
                         const records::RoomOptions& options, bool is_public_room);
std::string JoinByIdsContent(const Text& lobby_id, const Text& room_id, const Text& plugin_name,
                             const Text& lobby_name, const Text& room_name, const records::RoomOptions& options);
std::string RejoinContent(const Text& lobby_id, const Text& room_id);
std::string SwitchContent(const Text& lobby_id, const Text& room_id);
std::string LeaveContent(const Text& lobby_id, const Text& room_id);

// An id that is empty or missing travels as null: the server reads that as "no room".
Text IdOrNull(const Text& id);

}  // namespace ludo::network::room
