#pragma once
// The one door of the services to their database: statements in portable SQL with `?` for each
// parameter (in order, never numbered), values bound, never spliced. SQLite implements it today;
// another back end implements these three calls (and its migrations) without touching a service.
//
// Portable means: no engine functions in statements (times are passed in as Unix seconds), no
// AUTOINCREMENT or rowid in queries (use "RETURNING id"), upserts as
// "INSERT ... ON CONFLICT (key) DO UPDATE SET ...", booleans as integers 0/1, money as integers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/Result.h"

namespace ludo::server {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

struct SqlRow {
  std::vector<SqlValue> values;

  bool IsNull(std::size_t i) const {
    return i >= values.size() || std::holds_alternative<std::nullptr_t>(values[i]);
  }
  // A text column; "" when null. An integer column reads as its decimal text.
  std::string Text(std::size_t i) const;
  // An integer column; 0 when null or not a number.
  std::int64_t Int(std::size_t i) const;
};

using SqlRows = std::vector<SqlRow>;

class Sql {
 public:
  virtual ~Sql() = default;

  // One statement and the rows it gives (none for INSERT/UPDATE without RETURNING).
  virtual Result<SqlRows> Query(std::string_view statement, const std::vector<SqlValue>& params = {}) = 0;
  // One statement; the number of rows it inserted, changed or deleted.
  virtual Result<std::int64_t> Execute(std::string_view statement,
                                       const std::vector<SqlValue>& params = {}) = 0;
  // Runs `body` as one transaction: committed when it returns ok, rolled back otherwise (also when
  // it throws). Nested calls are savepoints of the outer transaction.
  virtual Result<void> Transaction(const std::function<Result<void>()>& body) = 0;
};

}  // namespace ludo::server
