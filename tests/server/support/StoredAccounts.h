#pragma once
// Accounts written straight into a server's store, each with a current session, so a test can
// connect as a logged-in user without going through registration.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server/services/AccountStore.h"
#include "server/services/Secrets.h"
#include "server/store/Database.h"

namespace ludo::testing {

struct StoredAccount {
  std::string user_id;
  std::string mobile;
  std::string name;
  std::string guid;  // the session id a client presents in "ConnectUser"
};

inline void StoreAccount(const std::filesystem::path& database_file, const StoredAccount& account,
                         std::int64_t created_at = 1) {
  auto db = server::Database::Open(database_file);
  ASSERT_TRUE(db.ok()) << db.error().message;
  server::Account a;
  a.user_id = account.user_id;
  a.mobile = account.mobile;
  a.name = account.name;
  a.pin_hash = "not a hash: these accounts never log in with a PIN";
  a.referral_code = "REF" + account.user_id;
  a.session_hash = server::SessionDigest(account.guid);
  auto created = server::AccountStore(**db).Create(a, created_at);
  ASSERT_TRUE(created.ok()) << created.error().message;
}

}  // namespace ludo::testing
