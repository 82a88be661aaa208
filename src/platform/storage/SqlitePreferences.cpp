/*
 * Keeps typed preferences in one table, reached through five statements that are prepared once and
 * reused. Open creates the file, connects, ensures the table exists and prepares the statements
 * before anyone receives the object. Getters go through Find and setters through Write, and each
 * use of a statement ends with a reset. The connection is opened without SQLite's mutex and the
 * statements are shared members, so one object must not be used by two threads at the same time.
 */
#include "platform/storage/SqlitePreferences.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "base/Log.h"

namespace ludo::platform {

namespace {

// Runs at every open, hence IF NOT EXISTS. `value` has no declared type, so SQLite keeps what was
// bound: the text "12" stays text. `kind` records which getter may read it.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('string', 'int', 'float')),"
    " value NOT NULL"
    ") WITHOUT ROWID";

// Must be called before the handle is closed, since the message belongs to the connection. The
// handle is null when SQLite could not allocate it.
std::string SqliteError(sqlite3* db, std::string_view what) {
  return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// Statements are reset on every path out, so a failed step never leaves a read open.
struct StatementReset {
  sqlite3_stmt* statement;
  ~StatementReset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

// Preferences hold the profile and cached account data: the file is the owner's alone. SQLite
// gives its journal files the same mode.
void CreatePrivate(const std::filesystem::path& file) {
  // O_EXCL creates the file only when absent, so an existing one keeps its contents and mode.
  // Failure is ignored because "already exists" is the usual case; OpenDatabase reports a file
  // that cannot be opened.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

Result<sqlite3*> OpenDatabase(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    std::string message = SqliteError(db, "cannot open " + file.string());
    // SQLite usually hands back a handle even when opening fails, and it still has to be closed.
    sqlite3_close(db);
    return Fail(message, rc);
  }
  // A locked database is retried for up to 2000 ms before the statement fails as busy.
  sqlite3_busy_timeout(db, 2000);  // a second game window may be writing at the same moment
  char* error = nullptr;
  // Opening is lazy, so a file that is no database normally shows itself only here. The code goes
  // into the failure because Open decides by it.
  const int schema_rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &error);
  if (schema_rc != SQLITE_OK) {
    std::string message = "cannot prepare " + file.string() + ": " + (error ? error : "unknown error");
    sqlite3_free(error);
    sqlite3_close(db);
    return Fail(message, schema_rc);
  }
  return db;
}

}  // namespace

std::filesystem::path PreferencesFile(const std::filesystem::path& data_dir) { return data_dir / "preferences.sqlite3"; }

Result<std::unique_ptr<SqlitePreferences>> SqlitePreferences::Open(const std::filesystem::path& file) {
  std::error_code ec;
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
  CreatePrivate(file);
  auto db = OpenDatabase(file);
  // Only these two codes set the file aside. A busy or forbidden file is left where it is and
  // reported as an error.
  if (!db && (db.error().code == SQLITE_NOTADB || db.error().code == SQLITE_CORRUPT)) {
    const auto aside = std::filesystem::path(file.string() + ".unreadable");
    log::Warn("preferences file {} is unreadable ({}); keeping it as {} and starting afresh", file.string(),
              db.error().message, aside.string());
    // OpenDatabase has already closed its failed handle. For example, preferences.sqlite3 becomes
    // preferences.sqlite3.unreadable, which frees the name for the single second attempt.
    std::filesystem::rename(file, aside, ec);
    if (ec) return Fail("cannot move aside the unreadable " + file.string() + ": " + ec.message());
    CreatePrivate(file);
    db = OpenDatabase(file);
  }
  if (!db) return db.error();
  // The object owns the connection from here on, so a failed Prepare closes it through the
  // destructor.
  std::unique_ptr<SqlitePreferences> prefs(new SqlitePreferences(*db));
  if (auto prepared = prefs->Prepare(); !prepared) return prepared.error();
  return prefs;
}

SqlitePreferences::~SqlitePreferences() {
  // Statements go first, because sqlite3_close refuses a connection that still has some.
  // Finalizing null is harmless, which covers a Prepare that stopped halfway.
  for (sqlite3_stmt* s : {select_, exists_, upsert_, delete_, delete_all_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

// Needs the table to exist already, as SQLite resolves table and column names while preparing.
Result<void> SqlitePreferences::Prepare() {
  struct Statement {
    sqlite3_stmt** target;
    const char* sql;
  };
  for (const auto& [target, sql] : {
           Statement{&select_, "SELECT value FROM preferences WHERE key = ?1 AND kind = ?2"},
           Statement{&exists_, "SELECT 1 FROM preferences WHERE key = ?1"},
           Statement{&upsert_,
                     "INSERT INTO preferences (key, kind, value) VALUES (?1, ?2, ?3)"
                     " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
           Statement{&delete_, "DELETE FROM preferences WHERE key = ?1"},
           Statement{&delete_all_, "DELETE FROM preferences"},
       }) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr) != SQLITE_OK) {
      return Fail(SqliteError(db_, "cannot prepare preferences statement"));
    }
  }
  return Ok();
}

// Leaves the statement standing on its row so that the caller can read the column; the caller must
// therefore hold a StatementReset before calling. A key stored under another kind gives no row,
// just like a missing key.
bool SqlitePreferences::Find(const std::string& key, const char* kind) {
  sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // SQLITE_STATIC skips the copy, which is right only because the callers pass string literals.
  sqlite3_bind_text(select_, 2, kind, -1, SQLITE_STATIC);
  const int rc = sqlite3_step(select_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) log::Warn("{}", SqliteError(db_, "reading preference " + key));
  return rc == SQLITE_ROW;
}

std::optional<std::string> SqlitePreferences::GetString(const std::string& key) {
  StatementReset reset{select_};
  if (!Find(key, "string")) return std::nullopt;
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
  // The byte count keeps embedded zero bytes that a plain C string would lose. The copy is made
  // before `reset` runs, since resetting invalidates the column text.
  return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
}

std::optional<int64_t> SqlitePreferences::GetInt(const std::string& key) {
  StatementReset reset{select_};
  if (!Find(key, "int")) return std::nullopt;
  return sqlite3_column_int64(select_, 0);
}

std::optional<double> SqlitePreferences::GetFloat(const std::string& key) {
  StatementReset reset{select_};
  if (!Find(key, "float")) return std::nullopt;
  return sqlite3_column_double(select_, 0);
}

// Binds key and kind, leaving parameter 3 to `bind`. After SetInt("volume", 3) and
// SetFloat("volume", 0.5) there is one row of kind "float", and GetInt("volume") finds nothing.
Result<void> SqlitePreferences::Write(const std::string& key, const char* kind,
                                      const std::function<void(sqlite3_stmt*)>& bind) {
  StatementReset reset{upsert_};
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(upsert_, 2, kind, -1, SQLITE_STATIC);
  bind(upsert_);
  if (sqlite3_step(upsert_) != SQLITE_DONE) return Fail(SqliteError(db_, "cannot store preference " + key));
  return Ok();
}

Result<void> SqlitePreferences::SetString(const std::string& key, const std::string& value) {
  return Write(key, "string", [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

Result<void> SqlitePreferences::SetInt(const std::string& key, int64_t value) {
  return Write(key, "int", [&](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

Result<void> SqlitePreferences::SetFloat(const std::string& key, double value) {
  // SQLite turns a bound NaN into NULL, which the NOT NULL column refuses, so storing NaN returns
  // a failure.
  return Write(key, "float", [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

// Ignores the kind, so it can be true where a typed getter returns nothing.
bool SqlitePreferences::HasKey(const std::string& key) {
  StatementReset reset{exists_};
  sqlite3_bind_text(exists_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return sqlite3_step(exists_) == SQLITE_ROW;
}

Result<void> SqlitePreferences::DeleteKey(const std::string& key) {
  StatementReset reset{delete_};
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // Deleting an absent key also ends in SQLITE_DONE and counts as success.
  if (sqlite3_step(delete_) != SQLITE_DONE) return Fail(SqliteError(db_, "cannot delete preference " + key));
  return Ok();
}

Result<void> SqlitePreferences::DeleteAll() {
  StatementReset reset{delete_all_};
  if (sqlite3_step(delete_all_) != SQLITE_DONE) return Fail(SqliteError(db_, "cannot clear preferences"));
  return Ok();
}

}  // namespace ludo::platform
