// Operators' account verbs: list the accounts, show one, disable one. Hashes of PINs and
// sessions are never shown.
#include <nlohmann/json.hpp>

#include "server/admin/AdminCommand.h"
#include "server/services/AdminRequests.h"

namespace ludo::server::admin {
namespace {

using nlohmann::json;

// The readers below pick columns by position, so a new column belongs at the end, or the indexes
// in AccountJson and Users must change with it. Column 9 is only the test whether a session hash
// exists, which keeps the hash itself out of the result.
constexpr const char* kAccountColumns =
    "user_id, mobile, email, name, country_id, referral_code, referred_by, active, kyc_approved, "
    "session_hash IS NOT NULL, created_at";

// Expects a row selected with kAccountColumns. Flags are stored as integers and become true or
// false here.
json AccountJson(const SqlRow& row) {
  return {{"user_id", row.Text(0)},       {"mobile", row.Text(1)},     {"email", row.Text(2)},
          {"name", row.Text(3)},          {"country_id", row.Text(4)}, {"referral_code", row.Text(5)},
          {"referred_by", row.Text(6)},   {"active", row.Int(7) != 0}, {"kyc_approved", row.Int(8) != 0},
          {"logged_in", row.Int(9) != 0}, {"created_at", row.Int(10)}};
}

// user_id breaks ties between accounts created in the same second, so the order is the same on
// every run.
int Users(AdminContext& context, const std::vector<std::string>& words) {
  if (!words.empty()) return BadInput(context, "users takes no words (got \"" + words.front() + "\")");
  auto rows = context.sql.Query(std::string("SELECT ") + kAccountColumns +
                                " FROM accounts ORDER BY created_at, user_id");
  // The comma operator writes the message first and then makes kFailed the value returned.
  if (!rows) return context.err << "ludo-server admin: " << rows.error().message << '\n', kFailed;
  if (context.json) {
    json list = json::array();
    for (const auto& row : *rows) list.push_back(AccountJson(row));
    context.out << list.dump() << '\n';
    return kDone;
  }
  // One line per account, separated by tabs; an account without a mobile number shows its e-mail
  // address in that column.
  for (const auto& row : *rows)
    context.out << row.Text(0) << '\t' << (row.Text(1).empty() ? row.Text(2) : row.Text(1)) << '\t'
                << row.Text(3) << '\t' << (row.Int(7) != 0 ? "active" : "disabled") << '\n';
  return kDone;
}

// The ID is bound as a parameter, so quotes in it can't change the statement. An unknown ID counts
// as bad input, a failed query as kFailed.
int User(AdminContext& context, const std::vector<std::string>& words) {
  if (words.size() != 1) return BadInput(context, "usage: user ID");
  auto rows = context.sql.Query(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE user_id = ?",
                                {words[0]});
  if (!rows) return context.err << "ludo-server admin: " << rows.error().message << '\n', kFailed;
  if (rows->empty()) return BadInput(context, "no user \"" + words[0] + "\"");
  const json account = AccountJson(rows->front());
  if (context.json) {
    context.out << account.dump() << '\n';
    return kDone;
  }
  // A json object keeps its keys sorted, so "active" comes first, not the first column. Texts are
  // printed without quotes; numbers and flags go through dump, as in "active: true".
  for (const auto& [key, value] : account.items())
    context.out << key << ": " << (value.is_string() ? value.get<std::string>() : value.dump()) << '\n';
  return kDone;
}

// Disables the account in the store and asks the running server to log its connections out.
int Disable(AdminContext& context, const std::vector<std::string>& words) {
  if (words.size() != 1) return BadInput(context, "usage: disable ID");
  const std::string& user = words[0];
  bool found = false;
  // The update and the request to the server are stored together or not at all, so no request is
  // left for an account that stayed active. The row is matched by ID alone, so an account already
  // disabled is found as well and leaves another request.
  auto done = context.sql.Transaction([&]() -> Result<void> {
    auto changed =
        context.sql.Execute("UPDATE accounts SET active = 0, session_hash = NULL WHERE user_id = ?", {user});
    if (!changed) return changed.error();
    found = *changed > 0;
    if (!found) return Fail("no such user");  // rolled back: nothing changed
    // Its result is the transaction's: if the request can't be stored, the update is undone too.
    return LeaveAdminRequest(context.sql, kDisableAction, user, context.now());
  });
  if (!found) return BadInput(context, "no user \"" + user + "\"");
  if (!done) return context.err << "ludo-server admin: " << done.error().message << '\n', kFailed;
  if (context.json)
    context.out << json{{"user_id", user}, {"active", false}}.dump() << '\n';
  else
    context.out << "disabled " << user << "; a running server logs its connections out\n";
  return kDone;
}

}  // namespace

// The usage texts here are repeated in the handlers' own messages, so change both together.
std::vector<Verb> AccountVerbs() {
  return {
      {"users", "users", Users},
      {"user", "user ID", User},
      {"disable", "disable ID", Disable},
  };
}

}  // namespace ludo::server::admin
