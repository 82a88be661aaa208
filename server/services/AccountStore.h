#pragma once
// Accounts in the store: portable SQL through `Sql`, called on the database thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "base/Result.h"
#include "server/store/Sql.h"

namespace ludo::server {

struct Account {
  std::string user_id;
  std::string mobile;  // "" for an account made from an e-mail address
  std::string email;
  std::string name;
  std::string pin_hash;  // Argon2id, in libsodium's string form
  std::string country_id = "0";
  std::string picture;
  std::string referral_code;  // the user's own
  std::string referred_by;    // the code of the user who referred this one
  bool referral_locked = false;
  bool active = true;
  bool kyc_approved = false;
  std::string session_hash;  // hash of the current Guid; "" when logged out
};

class AccountStore {
 public:
  explicit AccountStore(Sql& sql) : sql_(sql) {}

  Result<std::optional<Account>> ById(const std::string& user_id);
  Result<std::optional<Account>> ByMobile(const std::string& mobile);
  Result<std::optional<Account>> ByEmail(const std::string& email);
  Result<std::optional<Account>> ByReferralCode(const std::string& code);

  // Inserts the account; `user_id` and `referral_code` must be new (the caller retries on a clash).
  Result<void> Create(const Account& account, std::int64_t now);
  Result<void> SetSession(const std::string& user_id, const std::string& session_hash);
  Result<void> SetPin(const std::string& user_id, const std::string& pin_hash);
  Result<void> SetProfile(const std::string& user_id, const std::string& name, const std::string& country_id,
                          const std::string& picture);
  Result<void> SetContact(const std::string& user_id, const std::string& mobile, const std::string& email);
  // The address of an uploaded profile photo becomes the account's picture.
  Result<void> SetPicture(const std::string& user_id, const std::string& picture);
  Result<void> SetReferral(const std::string& user_id, const std::string& referred_by);
  Result<void> SetDevice(const std::string& user_id, const std::string& device_id,
                         const std::string& device_token);
  // Wrong PINs per mobile number (or e-mail address): five in fifteen minutes lock it for fifteen.
  static constexpr int kWrongPins = 5;
  static constexpr std::int64_t kWrongPinWindow = 15 * 60;
  // Until when logins for the number are refused (0: they are not).
  Result<std::int64_t> LockedUntil(const std::string& login, std::int64_t now);
  Result<void> RecordWrongPin(const std::string& login, std::int64_t now);
  Result<void> ClearWrongPins(const std::string& login);

  // Disables the account and ends its session.
  Result<bool> Disable(const std::string& user_id);

 private:
  Result<std::optional<Account>> One(const char* where, const std::string& value);
  Sql& sql_;
};

}  // namespace ludo::server
