#pragma once
// The hub's envelope records in message JSON: every field written, a missing string as null,
// `Type` by name on writing and by name or number on reading, unknown keys skipped.
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

#include "base/Result.h"
#include "server/rooms/RoomOptions.h"

namespace ludo::server::records {

enum class RequestType { RPC = 0, EVENT = 1 };

struct BaseDataModel {
  RequestType Type = RequestType::RPC;
  std::string RoomId;
  std::string LobbyId;
  std::string Method;
  std::string Message;
  nlohmann::json Data;  // null when absent
  bool Status = false;
  int ActionCode = 0;
};

struct BroadcastDataModel {
  std::string RoomId;
  std::string LobbyId;
  std::string Method;
  nlohmann::json Data;
};

struct RoomInfo {
  std::string Msg;
  std::string LobbyId;
  std::string RoomId;
};

struct Actor {
  std::string UserId;
  std::string IpAddress;
  double Lat = 0;
  double Long = 0;
  std::string DeviceId;
};

// Parsing refuses text that is not a JSON object (or nests too deeply); fields of the wrong
// kind read as their defaults.
Result<BaseDataModel> ReadBaseData(std::string_view text);
Result<BroadcastDataModel> ReadBroadcast(std::string_view text);
Result<Actor> ReadActor(std::string_view text);
// A room request: a string-to-string dictionary (null values read as "").
Result<std::map<std::string, std::string>> ReadDictionary(std::string_view text);
// "roomOptions" arrives as a JSON string holding the record.
Result<RoomOptions> ReadRoomOptions(std::string_view text);

std::string Write(const BaseDataModel& record);
std::string Write(const BroadcastDataModel& record);
std::string Write(const RoomInfo& record);

}  // namespace ludo::server::records
