#pragma once
// JSON written straight into one string, for state that is stored often (a match after every
// action): no document of nodes is built and freed on the way. Keys are the caller's literals;
// text values are escaped (what is not printable ASCII goes through the JSON library, so invalid
// UTF-8 is replaced as everywhere else in the server's stored JSON).
#include <cstdint>
#include <string>
#include <string_view>

namespace ludo::server {

class JsonText {
 public:
  explicit JsonText(std::size_t reserve = 0) { out_.reserve(reserve); }

  JsonText& BeginObject() { return Open('{'); }
  JsonText& EndObject() { return Close('}'); }
  JsonText& BeginArray() { return Open('['); }
  JsonText& EndArray() { return Close(']'); }
  // The key of the next value, inside an object.
  JsonText& Key(std::string_view key);

  JsonText& Value(std::int64_t value);
  JsonText& Value(int value) { return Value(static_cast<std::int64_t>(value)); }
  JsonText& Value(unsigned value) { return Value(static_cast<std::int64_t>(value)); }
  JsonText& Value(std::uint64_t value);
  JsonText& Value(double value);  // finite values only (shortest text that reads back the same)
  JsonText& Value(bool value);
  JsonText& Value(std::string_view text);
  JsonText& Value(const char* text) { return Value(std::string_view(text)); }
  JsonText& Value(const std::string& text) { return Value(std::string_view(text)); }
  JsonText& Null();

  const std::string& text() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  JsonText& Open(char bracket);
  JsonText& Close(char bracket);
  void Separate();

  std::string out_;
  bool first_ = true;     // no value yet at this level
  bool after_key_ = false;  // the next value belongs to the key just written
};

}  // namespace ludo::server
