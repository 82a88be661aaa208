/*
 * Backs both storage interfaces with ordinary maps owned by the object, so the contents vanish
 * with it. The typed preference setters all pass through one Put and the getters through one Get,
 * which share a single map of tagged values. The protected storage keeps its own map of plain
 * strings and shares nothing with the preferences.
 */
#pragma once
// Preferences and protected storage held in memory only: for tests and tools that must leave
// nothing on disk.
#include <map>
#include <variant>

#include "platform/Storage.h"

namespace ludo::platform {

class MemoryPreferences final : public PreferencesBackend {
 public:
  std::optional<std::string> GetString(const std::string& key) override { return Get<std::string>(key); }
  std::optional<int64_t> GetInt(const std::string& key) override { return Get<int64_t>(key); }
  std::optional<double> GetFloat(const std::string& key) override { return Get<double>(key); }
  Result<void> SetString(const std::string& key, const std::string& value) override { return Put(key, value); }
  Result<void> SetInt(const std::string& key, int64_t value) override { return Put(key, value); }
  Result<void> SetFloat(const std::string& key, double value) override { return Put(key, value); }
  bool HasKey(const std::string& key) override { return values_.count(key) != 0; }
  Result<void> DeleteKey(const std::string& key) override {
    // Erasing an absent key is no error, so deleting twice also succeeds.
    values_.erase(key);
    return Ok();
  }
  Result<void> DeleteAll() override {
    values_.clear();
    return Ok();
  }

 private:
  using Value = std::variant<std::string, int64_t, double>;
  // A value stored under another type counts as missing: after SetInt("a", 5), GetString("a") is
  // empty while HasKey("a") is true.
  template <class T>
  std::optional<T> Get(const std::string& key) const {
    auto found = values_.find(key);
    // The type test must come before std::get, which throws when the variant holds another
    // alternative.
    if (found == values_.end() || !std::holds_alternative<T>(found->second)) return std::nullopt;
    return std::get<T>(found->second);
  }
  // Replaces both value and type, so a key never holds two kinds at once.
  Result<void> Put(const std::string& key, Value value) {
    values_[key] = std::move(value);
    return Ok();
  }
  std::map<std::string, Value> values_;
};

class MemoryProtectedStorage final : public ProtectedStorage {
 public:
  std::optional<std::string> Get(const std::string& name) override {
    auto found = secrets_.find(name);
    if (found == secrets_.end()) return std::nullopt;
    return found->second;
  }
  Result<void> Set(const std::string& name, const std::string& secret) override {
    secrets_[name] = secret;
    return Ok();
  }
  Result<void> Remove(const std::string& name) override {
    secrets_.erase(name);
    return Ok();
  }

 private:
  std::map<std::string, std::string> secrets_;
};

}  // namespace ludo::platform
