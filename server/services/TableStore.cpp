/*
 * Reserves private table codes for a limited time and answers whether a code is held, by whom and
 * how many a user holds. An expired row may stay in the table until Reserve clears it for the same
 * code, so the reads compare expires_at with `now` themselves. A code that expires at 1000 is
 * already free when `now` is 1000.
 */
#include "server/services/TableStore.h"

namespace ludo::server {

Result<bool> TableStore::Reserve(const PrivateTable& table, std::int64_t now, std::int64_t expires_at) {
  bool reserved = false;
  // Clearing and inserting share one transaction, so a failed insert does not leave the old row
  // deleted.
  auto done = sql_.Transaction([&]() -> Result<void> {
    // An expired reservation gives its code back.
    auto cleared =
        sql_.Execute("DELETE FROM private_tables WHERE code = ? AND expires_at <= ?", {table.code, now});
    if (!cleared) return cleared.error();
    auto inserted = sql_.Execute(
        "INSERT INTO private_tables (code, user_id, players, bet_paise, created_at, expires_at) VALUES (?, "
        "?, ?, ?, ?, ?) "
        "ON CONFLICT (code) DO NOTHING",
        {table.code, table.user_id, std::int64_t{table.players}, table.bet_paise, now, expires_at});
    if (!inserted) return inserted.error();
    // On a conflict the insert changes 0 rows and is no error: the code is taken.
    reserved = *inserted == 1;
    return Ok();
  });
  if (!done) return done.error();
  return reserved;
}

Result<std::int64_t> TableStore::OpenCount(const std::string& user_id, std::int64_t now) {
  auto rows =
      sql_.Query("SELECT COUNT(*) FROM private_tables WHERE user_id = ? AND expires_at > ?", {user_id, now});
  if (!rows) return rows.error();
  return rows->empty() ? 0 : rows->front().Int(0);
}

Result<bool> TableStore::IsOpen(const std::string& code, std::int64_t now) {
  auto rows =
      sql_.Query("SELECT COUNT(*) FROM private_tables WHERE code = ? AND expires_at > ?", {code, now});
  if (!rows) return rows.error();
  return !rows->empty() && rows->front().Int(0) > 0;
}

Result<std::optional<PrivateTable>> TableStore::Find(const std::string& code, std::int64_t now) {
  auto rows = sql_.Query("SELECT code, user_id, players, bet_paise FROM private_tables WHERE code = ? AND expires_at > ?",
                         {code, now});
  if (!rows) return rows.error();
  // No such table is an ok result holding nothing; errors are returned above.
  if (rows->empty()) return std::optional<PrivateTable>();
  const auto& row = rows->front();
  return std::optional<PrivateTable>(PrivateTable{row.Text(0), row.Text(1), static_cast<int>(row.Int(2)), row.Int(3)});
}

}  // namespace ludo::server
