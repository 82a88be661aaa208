/*
 * Turns the hub protocol's JSON texts into typed values and writes the texts we send. Both parsers
 * go through ParseObject, which checks nesting, then syntax, then that the top level is an object;
 * after that the small helpers read single members and treat a missing or unsuitable one as
 * absent. ParseServerFrame sorts a frame by which members it has, so the order of its tests
 * decides the kind.
 */
#include "network/hub/Frames.h"

#include <algorithm>

#include "base/Strings.h"

namespace ludo::network::hub {

using nlohmann::json;

namespace {

constexpr int kMaxDepth = 32;

// Nesting deeper than any frame of ours is refused before parsing: a hostile frame then costs one
// linear scan and nothing more.
bool TooDeep(std::string_view text) {
  // Brackets inside strings do not count, so the scan tracks whether it is within quotes. A 32nd
  // open bracket still passes, a 33rd is refused.
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

Result<json> ParseObject(std::string_view text) {
  if (TooDeep(text)) return Fail("frame nested too deeply");
  // With exceptions off, broken text yields a discarded value, which the next line turns into an
  // error.
  json value = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return Fail("frame is not JSON");
  if (!value.is_object()) return Fail("frame is not a JSON object");
  return value;
}

std::optional<std::string> OptionalText(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  // Other types become their JSON text, so the id 5 reads as "5" and matches a call key made with
  // std::to_string.
  return it->dump();
}

bool IsOne(const json& object, const char* key) {
  const auto it = object.find(key);
  // Accepts 1, 1.0 and "1"; the boolean true is not a number here and does not count.
  return it != object.end() && ((it->is_number() && it->get<double>() == 1) || (it->is_string() && *it == "1"));
}

std::optional<double> OptionalNumber(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

}  // namespace

Result<Negotiation> ParseNegotiation(std::string_view body) {
  auto parsed = ParseObject(body);
  if (!parsed) return parsed.error();
  const json& object = *parsed;
  // This member marks an answer of another protocol, so it is tested before the missing fields
  // could give a less helpful error.
  if (object.contains("availableTransports")) return Fail("the server speaks a different hub protocol");
  Negotiation n;
  auto token = OptionalText(object, "ConnectionToken");
  auto id = OptionalText(object, "ConnectionId");
  auto version = OptionalText(object, "ProtocolVersion");
  if (!token || !id || !version) return Fail("negotiate answer lacks ConnectionToken, ConnectionId or ProtocolVersion");
  if (auto error = OptionalText(object, "Error"); error && !error->empty()) return Fail("negotiate refused: " + *error);
  n.connection_token = *token;
  n.connection_id = *id;
  n.protocol_version = *version;
  n.url = OptionalText(object, "Url").value_or("");
  // We speak 1.4 to 2.1: delayed start, results on the socket, POST long polling.
  if (n.protocol_version != "1.4" && n.protocol_version != "1.5" && n.protocol_version != "2.0" &&
      n.protocol_version != "2.1") {
    return Fail("unsupported protocol version " + n.protocol_version);
  }
  // Stays empty when absent or null, which switches keep-alive off; the timeouts below fall back
  // to defaults in seconds instead.
  n.keep_alive_timeout = OptionalNumber(object, "KeepAliveTimeout");
  n.disconnect_timeout = OptionalNumber(object, "DisconnectTimeout").value_or(30);
  n.connection_timeout = OptionalNumber(object, "ConnectionTimeout").value_or(110);
  n.transport_connect_timeout = OptionalNumber(object, "TransportConnectTimeout").value_or(5);
  if (const auto it = object.find("TryWebSockets"); it != object.end() && it->is_boolean()) n.try_web_sockets = *it;
  return n;
}

Result<ServerFrame> ParseServerFrame(std::string_view text) {
  ServerFrame frame;
  if (strings::Trim(text).empty()) return frame;  // long polling's keep-alive space
  auto parsed = ParseObject(text);
  if (!parsed) return parsed.error();
  json& object = *parsed;
  if (object.empty()) return frame;

  // Tested before "I" and "M", so a frame with "P" is progress whatever else it carries.
  if (object.contains("P")) {
    frame.kind = ServerFrame::Kind::Progress;
    return frame;
  }
  if (const auto id = OptionalText(object, "I")) {
    // An id such as "P|3" belongs to a progress note too; reading it as a result would look up a
    // call that does not exist.
    if (id->rfind("P|", 0) == 0) {
      frame.kind = ServerFrame::Kind::Progress;
      return frame;
    }
    frame.kind = ServerFrame::Kind::Result;
    frame.result.id = *id;
    // A present "R" of null is kept as a JSON null, while a missing "R" leaves the result empty.
    if (const auto it = object.find("R"); it != object.end()) frame.result.result = *it;
    frame.result.error = OptionalText(object, "E");
    return frame;
  }

  frame.kind = ServerFrame::Kind::Persistent;
  PersistentResponse& p = frame.persistent;
  p.error = OptionalText(object, "E");
  p.groups_token = OptionalText(object, "G");
  p.should_reconnect = IsOne(object, "T");
  p.long_poll_delay_ms = OptionalNumber(object, "L");
  auto messages = object.find("M");
  if (messages != object.end() && messages->is_array()) {
    // The cursor only counts together with messages, as both official clients read it.
    p.message_id = OptionalText(object, "C");
    p.initialized = IsOne(object, "S");
    for (json& m : *messages) {
      // One malformed entry is skipped on its own and the rest of the frame still counts.
      if (!m.is_object()) continue;
      auto hub = OptionalText(m, "H");
      auto method = OptionalText(m, "M");
      if (!hub || !method) continue;
      HubInvocation call{std::move(*hub), std::move(*method), json::array()};
      // Arguments that are not an array leave the empty array set above, so handlers are always
      // given an array.
      if (auto args = m.find("A"); args != m.end() && args->is_array()) call.args = std::move(*args);
      p.messages.push_back(std::move(call));
    }
  }
  return frame;
}

// The members are joined by hand because the json type would sort them by name. Hub "chat", method
// "send", args 5 and id 3 give {"H":"chat","M":"send","A":[5],"I":3}; the lone 5 is wrapped in an
// array. Invalid UTF-8 is replaced, where the default handler would throw.
std::string WriteInvocation(std::string_view hub, std::string_view method, const json& args, std::uint64_t id) {
  constexpr auto kReplace = json::error_handler_t::replace;
  const json list = args.is_array() ? args : json::array({args});
  std::string out = "{\"H\":";
  out += json(hub).dump(-1, ' ', false, kReplace);
  out += ",\"M\":";
  out += json(method).dump(-1, ' ', false, kReplace);
  out += ",\"A\":";
  out += list.dump(-1, ' ', false, kReplace);
  out += ",\"I\":";
  out += std::to_string(id);
  out += '}';
  return out;
}

std::string WriteConnectionData(const std::vector<std::string>& hubs) {
  json list = json::array();
  // Names are sent in lower case, "Chat" as [{"name":"chat"}]; no hubs give "[]".
  for (const auto& hub : hubs) list.push_back({{"name", strings::ToLower(hub)}});
  return list.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace ludo::network::hub
