#include "server/store/Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <initializer_list>
#include <string_view>

#include "server/store/Migrations.h"

namespace ludo::server {
namespace {

// A statement prepared for one use and finalized on scope exit. The first failure to prepare or
// bind is remembered in ok_ and turns later calls into no-ops, so a chain of calls needs only the
// result of Step checked.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Numbers its values from 1 and leaves next_ behind the last one, so it must come before
  // BindInt. In RecordDevice six texts take ?1 to ?6, then width and height take ?7 and ?8.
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
  // A returned row counts as success too; the error text is read from the connection, so no other
  // call on it may come between the failure and this.
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return Ok();
  return Fail(std::string("database: ") + sqlite3_errmsg(db));
}

}  // namespace

std::string SqlRow::Text(std::size_t i) const {
  if (i >= values.size()) return {};
  if (const auto* text = std::get_if<std::string>(&values[i])) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&values[i])) return std::to_string(*number);
  return {};
}

std::int64_t SqlRow::Int(std::size_t i) const {
  if (i >= values.size()) return 0;
  if (const auto* number = std::get_if<std::int64_t>(&values[i])) return *number;
  if (const auto* text = std::get_if<std::string>(&values[i])) {
    std::int64_t value = 0;
    // Reads leading digits only: "12ab" gives 12, while "ab" or a number too large for 64 bits
    // leaves 0.
    std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
  }
  return 0;
}

Result<std::unique_ptr<Database>> Database::Open(const std::filesystem::path& file, std::chrono::milliseconds busy_timeout) {
  // Readable by the server's user only; SQLite gives its journal files the same mode.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // The file is created with its narrow mode before SQLite sees it. A failure here is not
  // reported, because the open below meets the same path and returns its own error.
  if (fd >= 0) {
    (void)::fchmod(fd, 0600);
    ::close(fd);
  }
  sqlite3* db = nullptr;
  // FULLMUTEX serializes calls into SQLite only; statements_ and depth_ have no lock of their own.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    // SQLite can hand back a handle even when opening fails, and it must still be closed, after
    // its message is copied.
    sqlite3_close(db);
    return Fail("cannot open the database " + file.string() + ": " + message);
  }
  // Ownership passes on before the first statement runs, so the early returns below close the
  // connection. The busy timeout comes next because switching to WAL may already have to wait for
  // a lock.
  std::unique_ptr<Database> database(new Database(db));
  sqlite3_busy_timeout(db, static_cast<int>(busy_timeout.count()));
  if (auto r = database->Exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"); !r) return r.error();
  if (auto r = database->Migrate(); !r) return r.error();
  return database;
}

Database::~Database() {
  // Cached statements go first: sqlite3_close refuses to close a connection that still has
  // unfinalized ones.
  for (auto& [text, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

Result<sqlite3_stmt*> Database::Prepare(std::string_view statement, const std::vector<SqlValue>& params) {
  // The key is the exact SQL text, and entries stay until the destructor. Callers should therefore
  // keep the text constant and vary only the parameters.
  auto it = statements_.find(std::string(statement));
  if (it == statements_.end()) {
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db_, statement.data(), static_cast<int>(statement.size()), &prepared, nullptr) != SQLITE_OK)
      return Fail(std::string("database: ") + sqlite3_errmsg(db_));
    it = statements_.emplace(std::string(statement), prepared).first;
  }
  sqlite3_stmt* prepared = it->second;
  // SQLite rejects binding to a statement that is still being stepped, so the reset comes first.
  // It also means the same text must not be prepared again while its rows are being read.
  sqlite3_reset(prepared);
  sqlite3_clear_bindings(prepared);
  // An unbound parameter would silently be NULL, so a wrong count is refused. A numbered parameter
  // used twice, such as ?2, counts once.
  if (static_cast<std::size_t>(sqlite3_bind_parameter_count(prepared)) != params.size())
    return Fail("database: the statement wants " + std::to_string(sqlite3_bind_parameter_count(prepared)) + " values, got " +
                std::to_string(params.size()));
  int index = 1;
  for (const auto& value : params) {
    int rc = SQLITE_OK;
    if (const auto* text = std::get_if<std::string>(&value))
      rc = sqlite3_bind_text(prepared, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else if (const auto* number = std::get_if<std::int64_t>(&value))
      rc = sqlite3_bind_int64(prepared, index, *number);
    else
      rc = sqlite3_bind_null(prepared, index);
    if (rc != SQLITE_OK) return Fail(std::string("database: ") + sqlite3_errmsg(db_));
    ++index;
  }
  return prepared;
}

Result<SqlRows> Database::Query(std::string_view statement, const std::vector<SqlValue>& params) {
  auto prepared = Prepare(statement, params);
  if (!prepared) return prepared.error();
  SqlRows rows;
  sqlite3_stmt* s = *prepared;
  while (true) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      // Copied before the reset, which may change the connection's message.
      std::string message = sqlite3_errmsg(db_);
      sqlite3_reset(s);
      return Fail("database: " + message);
    }
    SqlRow row;
    const int columns = sqlite3_column_count(s);
    row.values.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(s, c)) {
        case SQLITE_NULL: row.values.emplace_back(nullptr); break;
        case SQLITE_INTEGER: row.values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(s, c))); break;
        default: {
          // Floats and blobs are also read as text. The text call must precede the byte count,
          // since it may convert the value; the count keeps embedded zero bytes.
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          row.values.emplace_back(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c))));
        }
      }
    }
    rows.push_back(std::move(row));
  }
  // Ends the read now; a cached statement left unreset could hold its lock.
  sqlite3_reset(s);
  return rows;
}

Result<std::int64_t> Database::Execute(std::string_view statement, const std::vector<SqlValue>& params) {
  auto rows = Query(statement, params);
  if (!rows) return rows.error();
  // SQLite reports the rows of the latest INSERT, UPDATE or DELETE, so the number is meaningful
  // only when `statement` is one of these.
  return static_cast<std::int64_t>(sqlite3_changes(db_));
}

// The outermost call opens a real transaction and nested calls open savepoints: a call made at
// depth 1 uses "s1". A failed inner body undoes only its own work, and the outer body decides
// whether to fail as well.
Result<void> Database::Transaction(const std::function<Result<void>()>& body) {
  const std::string savepoint = "s" + std::to_string(depth_);
  const bool outer = depth_ == 0;
  // IMMEDIATE takes the write lock at the start, so waiting for it happens before the body has
  // done anything.
  if (auto begun = Exec(outer ? "BEGIN IMMEDIATE" : ("SAVEPOINT " + savepoint).c_str()); !begun) return begun;
  ++depth_;
  Result<void> result = Ok();
  try {
    result = body();
  } catch (const std::exception& e) {
    result = Fail(std::string("database: ") + e.what());
  }
  --depth_;
  if (result) {
    // A failed commit can leave the transaction open, so it falls through to the rollback. For a
    // savepoint, ROLLBACK TO undoes the work but keeps the savepoint, hence the RELEASE after it.
    auto committed = Exec(outer ? "COMMIT" : ("RELEASE " + savepoint).c_str());
    if (committed) return result;
    result = committed;
  }
  (void)Exec(outer ? "ROLLBACK" : ("ROLLBACK TO " + savepoint + "; RELEASE " + savepoint).c_str());
  return result;
}

// Runs several statements from one text, without bound values or the cache, and stops at the first
// error.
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
  const auto steps = Migrations();
  if (current > static_cast<int>(steps.size()))
    return Fail("the database was written by a newer server (schema " + std::to_string(current) + ")");
  for (int version = current; version < static_cast<int>(steps.size()); ++version) {
    // Each step and its version number commit together, so a crash never leaves half a step.
    std::string step = std::string("BEGIN IMMEDIATE;") + steps[static_cast<std::size_t>(version)] +
                       "PRAGMA user_version = " + std::to_string(version + 1) + ";COMMIT;";
    // A failing step leaves its BEGIN open, so it is rolled back; earlier steps stay committed and
    // the next open resumes there.
    if (auto r = Exec(step.c_str()); !r) {
      (void)Exec("ROLLBACK;");
      return Fail("migration " + std::to_string(version + 1) + " failed: " + r.error().message);
    }
  }
  return Ok();
}

Result<void> Database::RecordUser(const std::string& user_id, const std::string& ip, const std::string& device_id) {
  // A known user id has its row overwritten and last_seen set to the current Unix time.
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
  // A plain insert with no conflict clause, so it does not overwrite an earlier upload.
  Statement insert(db_, "INSERT INTO uploads (user_id, kind, file_name, bytes) VALUES (?1, ?2, ?3, ?4)");
  return Done(db_, insert.Bind({u.user_id, u.kind, u.file_name}).BindInt(static_cast<long long>(u.bytes)).Step());
}

Result<void> Database::RecordKyc(const std::string& user_id, const std::string& name, const std::string& address) {
  // Submitting again replaces the details and puts the status back to PENDING, whatever it was.
  Statement upsert(db_,
                   "INSERT INTO kyc (user_id, name, address) VALUES (?1, ?2, ?3) ON CONFLICT(user_id) DO UPDATE SET "
                   "name = ?2, address = ?3, status = 'PENDING', updated_at = strftime('%s','now')");
  return Done(db_, upsert.Bind({user_id, name, address}).Step());
}

bool Database::HasUser(const std::string& user_id) const {
  Statement query(db_, "SELECT 1 FROM users WHERE user_id = ?1");
  // A database error also reads as false here.
  return query.Bind({user_id}).Step() == SQLITE_ROW;
}

int Database::Count(const std::string& table) const {
  // Only our own table names reach this; anything else counts nothing.
  static const char* const kTables[] = {"users", "devices", "uploads", "kyc", "accounts", "codes"};
  for (const char* known : kTables) {
    if (table == known) {
      // A table name cannot be a bound parameter, so it is joined into the SQL only after matching
      // the list. An empty table gives 0, a failed query -1.
      Statement query(db_, ("SELECT COUNT(*) FROM " + table).c_str());
      return query.Step() == SQLITE_ROW ? static_cast<int>(query.Column(0)) : -1;
    }
  }
  return -1;
}

}  // namespace ludo::server
