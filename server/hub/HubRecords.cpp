/*
 * Turns message JSON into the hub's plain records and back. Apart from an empty room options text,
 * input goes through ParseObject first, so text that nests too deeply, is malformed or is not an
 * object comes back as a failed Result. The readers then pick fields by key with small helpers
 * that give a neutral value when a field is absent or of the wrong kind. The request type and the
 * dictionary values are stricter: a bad one fails the whole read. The writers build an object and
 * hand it to Dump, and nothing is kept between calls.
 */
#include "server/hub/HubRecords.h"

#include "server/signalr/JsonDepth.h"

namespace ludo::server::records {
namespace {

using nlohmann::json;
constexpr std::size_t kMaxDepth = 25;

Result<json> ParseObject(std::string_view text) {
  // Runs on the raw text, so a message nested past kMaxDepth is refused before a tree is built
  // from it.
  if (!WithinJsonDepth(text, kMaxDepth)) return Fail("JSON nests too deeply");
  // With exceptions turned off, malformed text yields a discarded value instead of a throw.
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) return Fail("not JSON");
  if (!value.is_object()) return Fail("not a JSON object");
  return value;
}

std::string String(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

double Number(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

int Integer(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return 0;
  double value = it->get<double>();
  // Converting a double outside the range of int is undefined in C++, so 3000000000 reads as 0; a
  // fraction within the range is cut, 2.9 to 2.
  if (value > 2147483647.0 || value < -2147483648.0) return 0;
  return static_cast<int>(value);
}

bool Boolean(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_boolean() && it->get<bool>();
}

// Takes the payload out of the parsed object instead of copying it.
json Data(json& object, const char* key) {
  auto it = object.find(key);
  // The move leaves null under the key, so a second call for the same key would return null.
  return it == object.end() ? json() : std::move(*it);
}

// String reads null back as an empty text, so a written record reads back the same, but absent and
// empty cannot be told apart.
json NullableString(const std::string& text) { return text.empty() ? json() : json(text); }

// Entries that are not strings are skipped rather than refused: {"a":"1","b":2} yields only a.
std::map<std::string, std::string> StringMap(const json& object, const char* key) {
  std::map<std::string, std::string> out;
  auto it = object.find(key);
  if (it == object.end() || !it->is_object()) return out;
  for (auto entry = it->begin(); entry != it->end(); ++entry)
    if (entry->is_string()) out[entry.key()] = entry->get<std::string>();
  return out;
}

// By default dump throws on text that is not valid UTF-8; the replace handler puts a replacement
// character there instead.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

Result<BaseDataModel> ReadBaseData(std::string_view text) {
  auto object = ParseObject(text);
  if (!object) return object.error();
  json& o = *object;
  BaseDataModel out;
  // An absent or null Type keeps the record's default, RPC.
  if (auto it = o.find("Type"); it != o.end()) {
    if (it->is_string()) {
      std::string name = it->get<std::string>();
      if (name == "RPC") out.Type = RequestType::RPC;
      else if (name == "EVENT") out.Type = RequestType::EVENT;
      else return Fail("unknown request type");
    } else if (it->is_number_integer()) {
      // Only whole numbers get here: 1 selects EVENT, while 1.0 parses as a float and is refused.
      auto number = it->get<long long>();
      if (number != 0 && number != 1) return Fail("unknown request type");
      out.Type = static_cast<RequestType>(number);
    } else if (!it->is_null()) {
      return Fail("unknown request type");
    }
  }
  out.RoomId = String(o, "RoomId");
  out.LobbyId = String(o, "LobbyId");
  out.Method = String(o, "Method");
  out.Message = String(o, "Message");
  out.Data = Data(o, "Data");
  out.Status = Boolean(o, "Status");
  out.ActionCode = Integer(o, "ActionCode");
  return out;
}

Result<BroadcastDataModel> ReadBroadcast(std::string_view text) {
  auto object = ParseObject(text);
  if (!object) return object.error();
  // Values match members by position, so this order must follow the struct's declaration.
  return BroadcastDataModel{String(*object, "RoomId"), String(*object, "LobbyId"), String(*object, "Method"),
                            Data(*object, "Data")};
}

Result<Actor> ReadActor(std::string_view text) {
  auto object = ParseObject(text);
  if (!object) return object.error();
  const json& o = *object;
  return Actor{String(o, "UserId"), String(o, "IpAddress"), Number(o, "Lat"), Number(o, "Long"), String(o, "DeviceId")};
}

Result<std::map<std::string, std::string>> ReadDictionary(std::string_view text) {
  auto object = ParseObject(text);
  if (!object) return object.error();
  std::map<std::string, std::string> out;
  for (auto it = object->begin(); it != object->end(); ++it) {
    if (it->is_string()) out[it.key()] = it->get<std::string>();
    else if (it->is_null()) out[it.key()] = "";
    else return Fail("room request values must be texts");
  }
  return out;
}

Result<RoomOptions> ReadRoomOptions(std::string_view text) {
  if (text.empty()) return RoomOptions{};
  auto object = ParseObject(text);
  if (!object) return Fail("roomOptions: " + object.error().message);
  const json& o = *object;
  RoomOptions out;
  // Once an object is given, an absent number is stored as 0, whatever the struct's own default
  // is.
  out.MaxPlayers = Integer(o, "MaxPlayers");
  out.PlayerTtl = Integer(o, "PlayerTtl");
  out.EmptyRoomTtl = Integer(o, "EmptyRoomTtl");
  out.CustomRoomProperties = StringMap(o, "CustomRoomProperties");
  out.PlayerProperties = StringMap(o, "PlayerProperties");
  return out;
}

std::string Write(const BaseDataModel& r) {
  json out = json::object();
  out["Type"] = r.Type == RequestType::RPC ? "RPC" : "EVENT";
  out["RoomId"] = NullableString(r.RoomId);
  out["LobbyId"] = NullableString(r.LobbyId);
  out["Method"] = NullableString(r.Method);
  out["Message"] = NullableString(r.Message);
  out["Data"] = r.Data;
  out["Status"] = r.Status;
  out["ActionCode"] = r.ActionCode;
  return Dump(out);
}

std::string Write(const BroadcastDataModel& r) {
  json out = json::object();
  out["RoomId"] = NullableString(r.RoomId);
  out["LobbyId"] = NullableString(r.LobbyId);
  out["Method"] = NullableString(r.Method);
  out["Data"] = r.Data;
  return Dump(out);
}

std::string Write(const RoomInfo& r) {
  json out = json::object();
  out["Msg"] = NullableString(r.Msg);
  out["LobbyId"] = NullableString(r.LobbyId);
  out["RoomId"] = NullableString(r.RoomId);
  return Dump(out);
}

}  // namespace ludo::server::records
