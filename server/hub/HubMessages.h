#pragma once
// What the hub adds to the shared records when it reads client messages: every message must be a
// JSON object (a bare null is refused rather than read as defaults), the request type must be one
// the hub knows, and "roomOptions" arrives as a JSON string holding the record.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "records/Codec.h"
#include "records/HubRecords.h"

namespace ludo::server {

template <class T>
Result<T> ReadObject(std::string_view text) {
  auto read = records::ReadMessage<std::optional<T>>(text);
  if (!read) return read.error();
  if (!*read) return Fail("not a JSON object");
  return std::move(**read);
}

Result<records::BaseDataModel> ReadRequest(std::string_view text);

// An absent or empty text means the defaults.
Result<records::RoomOptions> ReadRoomOptions(std::string_view text);

// A text the hub fills in itself: an empty one travels as null.
records::Text OrNull(const std::string& text);

// Room plug-ins see payloads as plain JSON values.
nlohmann::json ToPluginData(const records::Any& data);
records::Any FromPluginData(const nlohmann::json& data);

}  // namespace ludo::server
