/*
 * Turns request paths, query or form text and version strings into plain values, and text into
 * JSON literals. The functions share no state and can be called in any order. Malformed input is
 * answered with false, a skipped pair, an empty kind or the lowest protocol version.
 */
#include "server/signalr/Wire.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "base/Strings.h"

namespace ludo::server::wire {

std::string CollapseSlashes(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    // Compares with the last character kept, so a run of any length shrinks to one slash.
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

bool PercentDecode(std::string_view text, bool plus_is_space, std::string& out) {
  out.clear();
  out.reserve(text.size());
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65,
      // an "A". On failure `out` holds what was decoded so far.
      if (i + 2 >= text.size()) return false;
      int hi = hex(text[i + 1]);
      int lo = hex(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else if (c == '+' && plus_is_space) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return true;
}

std::map<std::string, std::string> ParseForm(std::string_view text, bool plus_is_space) {
  std::map<std::string, std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view pair = text.substr(start, end - start);
    if (!pair.empty()) {
      std::size_t eq = pair.find('=');
      std::string key;
      std::string value;
      // The pair is split before decoding, so an escaped "%3D" or "%26" stays part of its key or
      // value. A pair without "=" gets an empty value, and a repeated key keeps its last one.
      bool ok = PercentDecode(pair.substr(0, eq), plus_is_space, key);
      if (ok && eq != std::string_view::npos) ok = PercentDecode(pair.substr(eq + 1), plus_is_space, value);
      if (ok) out[key] = std::move(value);
    }
    start = end + 1;
  }
  return out;
}

std::string RequestKind(std::string_view path, std::string_view base_path) {
  std::string lower = strings::ToLower(path);
  std::string base = strings::ToLower(base_path);
  // The slash must follow the base directly: with base "/signalr", neither "/signalrx/ping" nor a
  // bare "/signalr/" matches.
  if (lower.size() <= base.size() + 1 || lower.compare(0, base.size(), base) != 0 || lower[base.size()] != '/')
    return {};
  std::string_view rest = std::string_view(lower).substr(base.size() + 1);
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.find('/') != std::string_view::npos) return {};
  return std::string(rest);
}

std::string NegotiatedProtocol(std::string_view client_protocol) {
  // Versions are "major.minor"; compare as a pair so "1.10" would sort after "1.5".
  auto parse = [](std::string_view text, int& major, int& minor) {
    auto dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    auto a = std::from_chars(text.data(), text.data() + dot, major);
    auto b = std::from_chars(text.data() + dot + 1, text.data() + text.size(), minor);
    // Each number must use up its whole part, so "1.5.1" is unreadable and ends as "1.2".
    return a.ec == std::errc{} && a.ptr == text.data() + dot && b.ec == std::errc{} &&
           b.ptr == text.data() + text.size() && major >= 0 && minor >= 0;
  };
  int major = 0;
  int minor = 0;
  if (!parse(client_protocol, major, minor)) return "1.2";
  if (major > 2 || (major == 2 && minor > 0)) return "2.0";
  if (major < 1 || (major == 1 && minor < 2)) return "1.2";
  return std::to_string(major) + "." + std::to_string(minor);
}

// Invalid UTF-8 becomes the replacement character; the default error handler would throw.
std::string Quote(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ludo::server::wire
