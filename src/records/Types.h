#pragma once
// Field types of the wire records. Strings and lists that may be missing are optional: a
// missing value travels as null, which is not the same as "" or [].
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ludo::records {

// Untyped JSON that keeps object keys in the order they were added.
using Json = nlohmann::ordered_json;

// A string field: nullopt is a missing string (null on the wire).
using Text = std::optional<std::string>;

// A list field: nullopt is a missing list (null on the wire).
template <class T>
using List = std::optional<std::vector<T>>;

// A field that may hold any value (`Data`): a record, dictionary, list or null.
using Any = Json;

// A string-to-string dictionary, written in the order the entries were added. A value may be
// missing (null), as in a room request without a room name.
class StringMap {
 public:
  using Entry = std::pair<std::string, Text>;

  StringMap() = default;
  StringMap(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) Set(e.first, e.second);
  }

  // Replaces the value of an existing key in place, otherwise appends.
  void Set(std::string_view key, Text value) {
    for (auto& e : entries_) {
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    }
    entries_.emplace_back(std::string(key), std::move(value));
  }

  const Text* Find(std::string_view key) const {
    for (const auto& e : entries_) {
      if (e.first == key) return &e.second;
    }
    return nullptr;
  }

  // The text of a key, or "" when absent or null.
  std::string Get(std::string_view key) const {
    const Text* v = Find(key);
    return v && *v ? **v : std::string();
  }

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool operator==(const StringMap&) const = default;

 private:
  std::vector<Entry> entries_;
};

// Booleans inside string dictionaries travel as these texts.
inline const char* BoolText(bool value) { return value ? "True" : "False"; }

}  // namespace ludo::records
