#pragma once
// Preferences kept in one SQLite table (key, kind, value) in the user's data folder. Every write
// is a single statement, hence its own transaction: a crash never leaves half a record.
#include <filesystem>
#include <functional>
#include <memory>

#include "base/Result.h"
#include "platform/Storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ludo::platform {

class SqlitePreferences final : public PreferencesBackend {
 public:
  // Opens or creates the file (mode 0600). A file that is not a readable database is moved aside
  // (".unreadable" suffix, so nothing is destroyed) and a fresh one is created.
  static Result<std::unique_ptr<SqlitePreferences>> Open(const std::filesystem::path& file);
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  std::optional<std::string> GetString(const std::string& key) override;
  std::optional<int64_t> GetInt(const std::string& key) override;
  std::optional<double> GetFloat(const std::string& key) override;
  Result<void> SetString(const std::string& key, const std::string& value) override;
  Result<void> SetInt(const std::string& key, int64_t value) override;
  Result<void> SetFloat(const std::string& key, double value) override;
  bool HasKey(const std::string& key) override;
  Result<void> DeleteKey(const std::string& key) override;
  Result<void> DeleteAll() override;

 private:
  explicit SqlitePreferences(sqlite3* db) : db_(db) {}
  Result<void> Prepare();
  // Steps `select_` for the key when the stored kind matches; the caller reads column 0.
  bool Find(const std::string& key, const char* kind);
  Result<void> Write(const std::string& key, const char* kind, const std::function<void(sqlite3_stmt*)>& bind);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* exists_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* delete_all_ = nullptr;
};

// The preferences file inside a data folder.
std::filesystem::path PreferencesFile(const std::filesystem::path& data_dir);

}  // namespace ludo::platform
