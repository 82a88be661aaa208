/*
 * Issues, checks and voids one-time codes in the `codes` table. Rows are marked spent rather than
 * deleted, because `IssuedRecently` counts them and `Pending` reads them after their use. `Issue`
 * and `Spend` each run in a transaction, so what they read and what they then write belong
 * together.
 */
#include "server/services/CodeStore.h"

#include "server/services/Secrets.h"

namespace ludo::server {

// Spent and voided codes count too, so voiding a code does not free a place in the window.
Result<int> CodeStore::IssuedRecently(const std::string& mobile, const std::string& kind, std::int64_t now) {
  auto rows = sql_.Query("SELECT COUNT(*) FROM codes WHERE mobile = ? AND kind = ? AND created_at > ?",
                         {mobile, kind, now - CodeRules::kWindowSeconds});
  if (!rows) return rows.error();
  return rows->empty() ? 0 : static_cast<int>(rows->front().Int(0));
}

// Reaching the limit is a success with an empty optional; an error means the store failed.
Result<std::optional<std::string>> CodeStore::Issue(const std::string& mobile, const std::string& kind,
                                                    std::int64_t now, const PendingRegistration& pending) {
  std::optional<std::string> code;
  auto done = sql_.Transaction([&]() -> Result<void> {
    auto recent = IssuedRecently(mobile, kind, now);
    if (!recent) return recent.error();
    // Checked before voiding, so a refused request leaves the previous code usable.
    if (*recent >= CodeRules::kCodesPerWindow) return Ok();
    // Has to come before the insert, or it would spend the new code as well.
    if (auto voided = Void(mobile, kind); !voided) return voided;
    std::string digits = RandomDigits(CodeRules::kDigits);
    auto inserted = sql_.Execute(
        "INSERT INTO codes (mobile, kind, code, created_at, expires_at, wrong_tries, spent, pending_name, "
        "pending_pin_hash) "
        "VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?)",
        {mobile, kind, digits, now, now + CodeRules::kValidSeconds,
         pending.name.empty() ? SqlValue(nullptr) : SqlValue(pending.name),
         pending.pin_hash.empty() ? SqlValue(nullptr) : SqlValue(pending.pin_hash)});
    if (!inserted) return inserted.error();
    code = std::move(digits);
    return Ok();
  });
  if (!done) return done.error();
  return code;
}

// Neither `spent` nor `expires_at` is tested: the name and PIN hash can be found for fifteen
// minutes, though the code itself lasts five. Codes issued without a PIN hash are skipped.
Result<std::optional<PendingRegistration>> CodeStore::Pending(const std::string& mobile, std::int64_t now) {
  auto rows = sql_.Query(
      "SELECT pending_name, pending_pin_hash FROM codes WHERE mobile = ? AND kind = 'otp' AND created_at > ? "
      "AND pending_pin_hash IS NOT NULL ORDER BY created_at DESC, id DESC LIMIT 1",
      {mobile, now - CodeRules::kWindowSeconds});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<PendingRegistration>();
  return std::optional<PendingRegistration>(
      PendingRegistration{rows->front().Text(0), rows->front().Text(1)});
}

// A refused code is still a successful result, so callers must look at `result`.
Result<CheckedCode> CodeStore::Spend(const std::string& mobile, const std::string& kind,
                                     const std::string& code, std::int64_t now) {
  CheckedCode checked;
  auto done = sql_.Transaction([&]() -> Result<void> {
    auto rows = sql_.Query(
        "SELECT id, code, wrong_tries, pending_name, pending_pin_hash FROM codes WHERE mobile = ? AND kind = "
        "? "
        "AND spent = 0 AND expires_at > ? ORDER BY created_at DESC, id DESC LIMIT 1",
        {mobile, kind, now});
    if (!rows) return rows.error();
    if (rows->empty()) {
      checked.result = CodeCheck::NoCode;
      return Ok();
    }
    const SqlRow& row = rows->front();
    const std::int64_t id = row.Int(0);
    // The last wrong try also marks the code spent, so a further try normally finds no row and
    // gets `NoCode`.
    if (row.Int(2) >= CodeRules::kWrongTries) {
      checked.result = CodeCheck::TooManyTries;
      return Ok();
    }
    if (!SameSecret(row.Text(1), code)) {
      // With 3 wrong tries stored, another makes 4 and gives `Wrong`; the next makes 5, spends the
      // code and gives `TooManyTries`.
      const std::int64_t tries = row.Int(2) + 1;
      auto counted = sql_.Execute("UPDATE codes SET wrong_tries = ?, spent = ? WHERE id = ?",
                                  {tries, std::int64_t{tries >= CodeRules::kWrongTries}, id});
      if (!counted) return counted.error();
      checked.result = tries >= CodeRules::kWrongTries ? CodeCheck::TooManyTries : CodeCheck::Wrong;
      // Returns Ok so that the transaction keeps the new count; an error would roll it back.
      return Ok();
    }
    auto spent = sql_.Execute("UPDATE codes SET spent = 1 WHERE id = ?", {id});
    if (!spent) return spent.error();
    checked.result = CodeCheck::Accepted;
    checked.pending = {row.Text(3), row.Text(4)};
    return Ok();
  });
  if (!done) return done.error();
  return checked;
}

// Uses the same test for a live code as `Spend`, but costs no try.
Result<bool> CodeStore::HasLive(const std::string& mobile, const std::string& kind, std::int64_t now) {
  auto rows = sql_.Query("SELECT 1 FROM codes WHERE mobile = ? AND kind = ? AND spent = 0 AND expires_at > ?",
                         {mobile, kind, now});
  if (!rows) return rows.error();
  return !rows->empty();
}

// Finding nothing to void is also a success, which `Issue` relies on for a number's first code.
Result<void> CodeStore::Void(const std::string& mobile, const std::string& kind) {
  auto voided =
      sql_.Execute("UPDATE codes SET spent = 1 WHERE mobile = ? AND kind = ? AND spent = 0", {mobile, kind});
  if (!voided) return voided.error();
  return Ok();
}

}  // namespace ludo::server
