#pragma once
// The server's SQLite file in its data folder, brought up to date by numbered migrations when
// opened. Every statement binds its values; no text from a request is ever spliced into SQL.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Result.h"

namespace ludo::server {

struct DeviceInfo {
  std::string user_id;
  std::string installer;
  std::string device_model;
  std::string device_name;
  std::string os;
  int width = 0;
  int height = 0;
  std::string app_version;
};

struct UploadRecord {
  std::string user_id;
  std::string kind;       // "kyc-pan", "kyc-front", "kyc-back", "profile"
  std::string file_name;  // inside the uploads folder; chosen by the server
  std::size_t bytes = 0;
};

class Database {
 public:
  // `busy_timeout`: how long a statement waits for a lock another connection holds.
  static Result<std::unique_ptr<Database>> Open(const std::filesystem::path& file,
                                                std::chrono::milliseconds busy_timeout = std::chrono::seconds(2));
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  int schema_version() const;

  Result<void> RecordUser(const std::string& user_id, const std::string& ip, const std::string& device_id);
  Result<void> RecordDevice(const DeviceInfo& device);
  Result<void> RecordUpload(const UploadRecord& upload);
  Result<void> RecordKyc(const std::string& user_id, const std::string& name, const std::string& address);

  bool HasUser(const std::string& user_id) const;
  int Count(const std::string& table) const;  // tests and tools: rows of a known table

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  Result<void> Migrate();
  Result<void> Exec(const char* sql);

  sqlite3* db_;
};

}  // namespace ludo::server
