#pragma once
// The server's SQLite file in its data folder (mode 0600), brought up to date by numbered
// migrations (store/Migrations.cpp) when opened. Every statement binds its values; no text from a
// request is ever spliced into SQL. The services reach it only through `Sql`.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/Result.h"
#include "server/store/Sql.h"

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

class Database final : public Sql {
 public:
  // `busy_timeout`: how long a statement waits for a lock another connection holds.
  static Result<std::unique_ptr<Database>> Open(const std::filesystem::path& file,
                                                std::chrono::milliseconds busy_timeout = std::chrono::seconds(2));
  ~Database() override;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  int schema_version() const;

  Result<SqlRows> Query(std::string_view statement, const std::vector<SqlValue>& params = {}) override;
  Result<std::int64_t> Execute(std::string_view statement, const std::vector<SqlValue>& params = {}) override;
  Result<void> Transaction(const std::function<Result<void>()>& body) override;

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
  // A cached statement for the text, reset and bound to `params`.
  Result<sqlite3_stmt*> Prepare(std::string_view statement, const std::vector<SqlValue>& params);

  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  int depth_ = 0;  // open transactions (the outer one and its savepoints)
};

}  // namespace ludo::server
