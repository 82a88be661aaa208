/*
 * Reads and writes accounts and the wrong-PIN lock as single SQL statements on `accounts` and
 * `login_throttle`. The four lookups differ only in the column they match and share `One`, which
 * turns a row into an `Account`. Most writes pass through `Done`, which drops the row count, so
 * updating an unknown user id still succeeds; `Disable` is the one that reports whether a row was
 * hit. `RecordWrongPin` sets the lock that `LockedUntil` reads, and `ClearWrongPins` removes it.
 */
#include "server/services/AccountStore.h"

namespace ludo::server {
namespace {

// `One` reads these columns by position, so a new column goes at the end or the indexes there must
// shift with it.
constexpr const char* kColumns =
    "SELECT user_id, mobile, email, name, pin_hash, country_id, picture, referral_code, referred_by, "
    "referral_locked, "
    "active, kyc_approved, session_hash FROM accounts WHERE ";

// An empty value is stored as NULL, which `=` never matches: looking up the mobile number "" does
// not find accounts that have none.
SqlValue OrNull(const std::string& text) { return text.empty() ? SqlValue(nullptr) : SqlValue(text); }

Result<void> Done(Result<std::int64_t> changed) {
  if (!changed) return changed.error();
  return Ok();
}

}  // namespace

// `where` is pasted into the SQL text, so it must be a fixed column name; only `value` is bound.
// No match is a success holding an empty optional, not an error.
Result<std::optional<Account>> AccountStore::One(const char* where, const std::string& value) {
  auto rows = sql_.Query(std::string(kColumns) + where + " = ?", {value});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Account>();
  const SqlRow& r = rows->front();
  Account a;
  a.user_id = r.Text(0);
  a.mobile = r.Text(1);
  a.email = r.Text(2);
  a.name = r.Text(3);
  a.pin_hash = r.Text(4);
  a.country_id = r.Text(5);
  a.picture = r.Text(6);
  a.referral_code = r.Text(7);
  a.referred_by = r.Text(8);
  a.referral_locked = r.Int(9) != 0;
  a.active = r.Int(10) != 0;
  a.kyc_approved = r.Int(11) != 0;
  a.session_hash = r.Text(12);
  return std::optional<Account>(std::move(a));
}

Result<std::optional<Account>> AccountStore::ById(const std::string& id) { return One("user_id", id); }
Result<std::optional<Account>> AccountStore::ByMobile(const std::string& mobile) {
  return One("mobile", mobile);
}
Result<std::optional<Account>> AccountStore::ByEmail(const std::string& email) { return One("email", email); }
Result<std::optional<Account>> AccountStore::ByReferralCode(const std::string& code) {
  return One("referral_code", code);
}

Result<void> AccountStore::Create(const Account& a, std::int64_t now) {
  return Done(
      sql_.Execute("INSERT INTO accounts (user_id, mobile, email, name, pin_hash, country_id, picture, "
                   "referral_code, referred_by, "
                   "referral_locked, active, kyc_approved, session_hash, created_at) VALUES (?, ?, ?, ?, ?, "
                   "?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {a.user_id, OrNull(a.mobile), OrNull(a.email), a.name, a.pin_hash, a.country_id, a.picture,
                    a.referral_code, OrNull(a.referred_by), std::int64_t{a.referral_locked},
                    std::int64_t{a.active}, std::int64_t{a.kyc_approved}, OrNull(a.session_hash), now}));
}

// An account holds one session hash, so a new login replaces the earlier one. An empty hash clears
// it to NULL.
Result<void> AccountStore::SetSession(const std::string& user_id, const std::string& session_hash) {
  return Done(sql_.Execute("UPDATE accounts SET session_hash = ? WHERE user_id = ?",
                           {OrNull(session_hash), user_id}));
}

Result<void> AccountStore::SetPin(const std::string& user_id, const std::string& pin_hash) {
  return Done(sql_.Execute("UPDATE accounts SET pin_hash = ? WHERE user_id = ?", {pin_hash, user_id}));
}

// All three columns are overwritten, so pass the current value for whatever should stay.
Result<void> AccountStore::SetProfile(const std::string& user_id, const std::string& name,
                                      const std::string& country_id, const std::string& picture) {
  return Done(sql_.Execute("UPDATE accounts SET name = ?, country_id = ?, picture = ? WHERE user_id = ?",
                           {name, country_id, picture, user_id}));
}

Result<void> AccountStore::SetPicture(const std::string& user_id, const std::string& picture) {
  return Done(sql_.Execute("UPDATE accounts SET picture = ? WHERE user_id = ?", {picture, user_id}));
}

// Writes both contacts at once; an empty one erases what was stored.
Result<void> AccountStore::SetContact(const std::string& user_id, const std::string& mobile,
                                      const std::string& email) {
  return Done(sql_.Execute("UPDATE accounts SET mobile = ?, email = ? WHERE user_id = ?",
                           {OrNull(mobile), OrNull(email), user_id}));
}

// The code and its lock are set in one statement, so neither is stored without the other.
Result<void> AccountStore::SetReferral(const std::string& user_id, const std::string& referred_by) {
  return Done(sql_.Execute("UPDATE accounts SET referred_by = ?, referral_locked = 1 WHERE user_id = ?",
                           {referred_by, user_id}));
}

Result<void> AccountStore::SetDevice(const std::string& user_id, const std::string& device_id,
                                     const std::string& device_token) {
  return Done(sql_.Execute("UPDATE accounts SET device_id = ?, device_token = ? WHERE user_id = ?",
                           {OrNull(device_id), OrNull(device_token), user_id}));
}

// A lock ends at the very second it names: with 1900 stored, 1899 gives 1900 and 1900 gives 0.
Result<std::int64_t> AccountStore::LockedUntil(const std::string& login, std::int64_t now) {
  auto rows = sql_.Query("SELECT locked_until FROM login_throttle WHERE mobile = ?", {login});
  if (!rows) return rows.error();
  if (rows->empty()) return std::int64_t{0};
  const std::int64_t until = rows->front().Int(0);
  return until > now ? until : 0;
}

// Call it only while `LockedUntil` gives 0, since a count below the limit writes `locked_until` 0.
// Reading and writing the count share one transaction.
Result<void> AccountStore::RecordWrongPin(const std::string& login, std::int64_t now) {
  return sql_.Transaction([&]() -> Result<void> {
    auto rows = sql_.Query("SELECT failures, window_start FROM login_throttle WHERE mobile = ?", {login});
    if (!rows) return rows.error();
    std::int64_t failures = 1, start = now;
    // The window runs from the first wrong PIN and later ones do not extend it. With a start of
    // 1000, a failure at 1899 adds to the count, while one at 1900 starts again at 1.
    if (!rows->empty() && rows->front().Int(1) > now - kWrongPinWindow) {
      failures = rows->front().Int(0) + 1;
      start = rows->front().Int(1);
    }
    // A fifth failure at 1200 locks the login until 2100.
    const std::int64_t locked_until = failures >= kWrongPins ? now + kWrongPinWindow : 0;
    // Must follow the line above, which still needs the full count.
    if (failures >= kWrongPins) failures = 0, start = now;  // a new count after the lock
    return Done(sql_.Execute(
        "INSERT INTO login_throttle (mobile, failures, window_start, locked_until) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (mobile) DO UPDATE SET failures = excluded.failures, window_start = "
        "excluded.window_start, "
        "locked_until = excluded.locked_until",
        {login, failures, start, locked_until}));
  });
}

Result<void> AccountStore::ClearWrongPins(const std::string& login) {
  return Done(sql_.Execute("DELETE FROM login_throttle WHERE mobile = ?", {login}));
}

// Both columns change in one statement, so no inactive account is left with a session. False means
// no row has this user id.
Result<bool> AccountStore::Disable(const std::string& user_id) {
  auto changed =
      sql_.Execute("UPDATE accounts SET active = 0, session_hash = NULL WHERE user_id = ?", {user_id});
  if (!changed) return changed.error();
  return *changed > 0;
}

}  // namespace ludo::server
