/*
 * Appends JSON to one string as the calls come; the caller must balance the brackets and give each
 * key a value. Whatever starts a value passes through Separate, which decides from two flags
 * whether a comma is due. No stack of levels is kept, because a closed container is itself a value
 * of the level around it.
 */
#include "server/util/JsonText.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace ludo::server {
namespace {

bool IsPlainAscii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e || c == '"' || c == '\\') return false;
  }
  return true;
}

template <class Number>
void AppendNumber(std::string& out, Number value) {
  // A double in shortest form takes at most 24 characters and a 64-bit integer 20, so 32 are
  // enough.
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc{} ? end : buffer);
}

}  // namespace

void JsonText::Separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_) out_ += ',';
  first_ = false;
}

JsonText& JsonText::Open(char bracket) {
  Separate();
  out_ += bracket;
  first_ = true;
  return *this;
}

JsonText& JsonText::Close(char bracket) {
  out_ += bracket;
  // The outer level now holds at least this container, so its next value gets a comma, as in
  // [[],1].
  first_ = false;
  return *this;
}

JsonText& JsonText::Key(std::string_view key) {
  // Written as a string value, the key gets its comma and its escaping there; after_key_ then
  // keeps a comma from following the colon.
  Value(key);
  out_ += ':';
  after_key_ = true;
  return *this;
}

JsonText& JsonText::Value(std::int64_t value) {
  Separate();
  AppendNumber(out_, value);
  return *this;
}

JsonText& JsonText::Value(std::uint64_t value) {
  Separate();
  AppendNumber(out_, value);
  return *this;
}

JsonText& JsonText::Value(double value) {
  Separate();
  // JSON has no way to write NaN or infinity.
  if (std::isfinite(value)) AppendNumber(out_, value);
  else out_ += "null";
  return *this;
}

JsonText& JsonText::Value(bool value) {
  Separate();
  out_ += value ? "true" : "false";
  return *this;
}

JsonText& JsonText::Value(std::string_view text) {
  Separate();
  if (IsPlainAscii(text)) {
    out_ += '"';
    out_ += text;
    out_ += '"';
  } else {
    out_ += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return *this;
}

JsonText& JsonText::Null() {
  Separate();
  out_ += "null";
  return *this;
}

}  // namespace ludo::server
