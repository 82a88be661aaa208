#pragma once
// Key-value preferences (text, integer, float) and protected storage for credentials.
#include <cstdint>
#include <optional>
#include <string>

#include "base/Result.h"

namespace ludo::platform {

class PreferencesBackend {
 public:
  virtual ~PreferencesBackend() = default;
  virtual std::optional<std::string> GetString(const std::string& key) = 0;
  virtual std::optional<int64_t> GetInt(const std::string& key) = 0;
  virtual std::optional<double> GetFloat(const std::string& key) = 0;
  // Each write is one transaction: a crash never leaves half a record.
  virtual Result<void> SetString(const std::string& key, const std::string& value) = 0;
  virtual Result<void> SetInt(const std::string& key, int64_t value) = 0;
  virtual Result<void> SetFloat(const std::string& key, double value) = 0;
  virtual bool HasKey(const std::string& key) = 0;
  virtual Result<void> DeleteKey(const std::string& key) = 0;
  virtual Result<void> DeleteAll() = 0;
};

class ProtectedStorage {
 public:
  virtual ~ProtectedStorage() = default;
  virtual std::optional<std::string> Get(const std::string& name) = 0;
  virtual Result<void> Set(const std::string& name, const std::string& secret) = 0;
  virtual Result<void> Remove(const std::string& name) = 0;
};

}  // namespace ludo::platform
