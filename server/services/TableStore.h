#pragma once
// Room codes of private tables, reserved in the store so that no two open tables share one, also
// across restarts. Portable SQL through `Sql`, on the database thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "base/Result.h"
#include "server/store/Sql.h"

namespace ludo::server {

struct PrivateTable {
  std::string code;
  std::string user_id;
  int players = 0;
  std::int64_t bet_paise = 0;
};

class TableStore {
 public:
  explicit TableStore(Sql& sql) : sql_(sql) {}

  // Reserves `table.code` until `expires_at`; false when an unexpired table already holds it.
  Result<bool> Reserve(const PrivateTable& table, std::int64_t now, std::int64_t expires_at);
  // Unexpired codes the user holds.
  Result<std::int64_t> OpenCount(const std::string& user_id, std::int64_t now);
  // Whether an unexpired table holds `code`.
  Result<bool> IsOpen(const std::string& code, std::int64_t now);
  // The unexpired table that holds `code`, if any.
  Result<std::optional<PrivateTable>> Find(const std::string& code, std::int64_t now);

 private:
  Sql& sql_;
};

}  // namespace ludo::server
