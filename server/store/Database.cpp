#include "server/store/Database.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace ludo::server {
namespace {

// Migration N brings the schema from version N-1 to N. Never edit a shipped entry: add one.
constexpr std::array<const char*, 1> kMigrations = {
    R"sql(
CREATE TABLE users (
  user_id    TEXT PRIMARY KEY,
  ip_address TEXT,
  device_id  TEXT,
  first_seen INTEGER NOT NULL DEFAULT (strftime('%s','now')),
  last_seen  INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE devices (
  user_id      TEXT PRIMARY KEY,
  installer    TEXT,
  device_model TEXT,
  device_name  TEXT,
  os           TEXT,
  width        INTEGER,
  height       INTEGER,
  app_version  TEXT,
  updated_at   INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE uploads (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id    TEXT NOT NULL,
  kind       TEXT NOT NULL,
  file_name  TEXT NOT NULL,
  bytes      INTEGER NOT NULL,
  created_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
CREATE TABLE kyc (
  user_id    TEXT PRIMARY KEY,
  name       TEXT,
  address    TEXT,
  status     TEXT NOT NULL DEFAULT 'PENDING',
  updated_at INTEGER NOT NULL DEFAULT (strftime('%s','now'))
);
)sql",
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& Bind(std::initializer_list<std::string_view> texts) {
    int index = 1;
    for (auto text : texts)
      ok_ = ok_ && sqlite3_bind_text(stmt_, index++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    next_ = index;
    return *this;
  }
  Statement& BindInt(long long value) {
    ok_ = ok_ && sqlite3_bind_int64(stmt_, next_++, value) == SQLITE_OK;
    return *this;
  }
  int Step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  long long Column(int i) const { return sqlite3_column_int64(stmt_, i); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
  int next_ = 1;
};

Result<void> Done(sqlite3* db, int rc) {
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return Ok();
  return Fail(std::string("database: ") + sqlite3_errmsg(db));
}

}  // namespace

Result<std::unique_ptr<Database>> Database::Open(const std::filesystem::path& file, std::chrono::milliseconds busy_timeout) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return Fail("cannot open the database " + file.string() + ": " + message);
  }
  std::unique_ptr<Database> database(new Database(db));
  sqlite3_busy_timeout(db, static_cast<int>(busy_timeout.count()));
  if (auto r = database->Exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"); !r) return r.error();
  if (auto r = database->Migrate(); !r) return r.error();
  return database;
}

Database::~Database() { sqlite3_close(db_); }

Result<void> Database::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    return Fail("database: " + message);
  }
  return Ok();
}

int Database::schema_version() const {
  Statement query(db_, "PRAGMA user_version");
  return query.Step() == SQLITE_ROW ? static_cast<int>(query.Column(0)) : -1;
}

Result<void> Database::Migrate() {
  const int current = schema_version();
  if (current > static_cast<int>(kMigrations.size()))
    return Fail("the database was written by a newer server (schema " + std::to_string(current) + ")");
  for (int version = current; version < static_cast<int>(kMigrations.size()); ++version) {
    // Each step and its version number commit together, so a crash never leaves half a step.
    std::string step = std::string("BEGIN IMMEDIATE;") + kMigrations[static_cast<std::size_t>(version)] +
                       "PRAGMA user_version = " + std::to_string(version + 1) + ";COMMIT;";
    if (auto r = Exec(step.c_str()); !r) {
      (void)Exec("ROLLBACK;");
      return Fail("migration " + std::to_string(version + 1) + " failed: " + r.error().message);
    }
  }
  return Ok();
}

Result<void> Database::RecordUser(const std::string& user_id, const std::string& ip, const std::string& device_id) {
  Statement upsert(db_,
                   "INSERT INTO users (user_id, ip_address, device_id) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT(user_id) DO UPDATE SET ip_address = ?2, device_id = ?3, last_seen = strftime('%s','now')");
  return Done(db_, upsert.Bind({user_id, ip, device_id}).Step());
}

Result<void> Database::RecordDevice(const DeviceInfo& d) {
  Statement upsert(db_,
                   "INSERT INTO devices (user_id, installer, device_model, device_name, os, app_version, width, height) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT(user_id) DO UPDATE SET installer = ?2, "
                   "device_model = ?3, device_name = ?4, os = ?5, app_version = ?6, width = ?7, height = ?8, "
                   "updated_at = strftime('%s','now')");
  return Done(db_, upsert.Bind({d.user_id, d.installer, d.device_model, d.device_name, d.os, d.app_version})
                       .BindInt(d.width)
                       .BindInt(d.height)
                       .Step());
}

Result<void> Database::RecordUpload(const UploadRecord& u) {
  Statement insert(db_, "INSERT INTO uploads (user_id, kind, file_name, bytes) VALUES (?1, ?2, ?3, ?4)");
  return Done(db_, insert.Bind({u.user_id, u.kind, u.file_name}).BindInt(static_cast<long long>(u.bytes)).Step());
}

Result<void> Database::RecordKyc(const std::string& user_id, const std::string& name, const std::string& address) {
  Statement upsert(db_,
                   "INSERT INTO kyc (user_id, name, address) VALUES (?1, ?2, ?3) ON CONFLICT(user_id) DO UPDATE SET "
                   "name = ?2, address = ?3, status = 'PENDING', updated_at = strftime('%s','now')");
  return Done(db_, upsert.Bind({user_id, name, address}).Step());
}

bool Database::HasUser(const std::string& user_id) const {
  Statement query(db_, "SELECT 1 FROM users WHERE user_id = ?1");
  return query.Bind({user_id}).Step() == SQLITE_ROW;
}

int Database::Count(const std::string& table) const {
  // Only our own table names reach this; anything else counts nothing.
  static const char* const kTables[] = {"users", "devices", "uploads", "kyc"};
  for (const char* known : kTables) {
    if (table == known) {
      Statement query(db_, ("SELECT COUNT(*) FROM " + table).c_str());
      return query.Step() == SQLITE_ROW ? static_cast<int>(query.Column(0)) : -1;
    }
  }
  return -1;
}

}  // namespace ludo::server
