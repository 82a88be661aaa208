#include "server/hub/HubMessages.h"

namespace ludo::server {

Result<records::BaseDataModel> ReadRequest(std::string_view text) {
  auto request = ReadObject<records::BaseDataModel>(text);
  if (!request) return request;
  // The shared reader takes any number for an enumeration; only the two known kinds are served.
  if (records::EnumName(request->Type).empty()) return Fail("unknown request type");
  return request;
}

Result<records::RoomOptions> ReadRoomOptions(std::string_view text) {
  if (text.empty()) return records::RoomOptions{};
  auto options = ReadObject<records::RoomOptions>(text);
  if (!options) return Fail("roomOptions: " + options.error().message);
  return options;
}

records::Text OrNull(const std::string& text) { return text.empty() ? records::Text() : records::Text(text); }

nlohmann::json ToPluginData(const records::Any& data) { return nlohmann::json(data); }

records::Any FromPluginData(const nlohmann::json& data) { return records::Any(data); }

}  // namespace ludo::server
