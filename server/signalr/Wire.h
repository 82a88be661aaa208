#pragma once
// Small text helpers of the HTTP side of the hub protocol.
#include <map>
#include <string>
#include <string_view>

namespace ludo::server::wire {

// "//signalr//negotiate" -> "/signalr/negotiate".
std::string CollapseSlashes(std::string_view path);

// Percent-decoding; with `plus_is_space` a "+" becomes a space (form bodies). Returns false on a
// broken escape such as "%G1" or a trailing "%".
bool PercentDecode(std::string_view text, bool plus_is_space, std::string& out);

// "a=1&b=%20" -> {a:"1", b:" "}. Pairs with broken escapes are skipped.
std::map<std::string, std::string> ParseForm(std::string_view text, bool plus_is_space);

// The request kind is the last path segment, matched case-insensitively ("negotiate", "connect",
// "reconnect", "poll", "send", "start", "abort", "ping"); empty when the path is not under the
// hub base path.
std::string RequestKind(std::string_view path, std::string_view base_path);

// Negotiated protocol version: clientProtocol clamped to [1.2, 2.0]; missing or unreadable -> "1.2".
std::string NegotiatedProtocol(std::string_view client_protocol);

// JSON string literal of `text`, quotes included.
std::string Quote(std::string_view text);

}  // namespace ludo::server::wire
