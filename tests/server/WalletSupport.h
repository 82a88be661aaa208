#pragma once
// Players for the wallet tests. In-process tests register them as the game does (ServerFixture);
// a server started as a child process gets its players written into its store beforehand, with
// the digest of a fresh Guid, and connects them with that Guid as a client does after a login.
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ServerFixture.h"
#include "server/admin/AdminCommand.h"
#include "server/services/Secrets.h"
#include "server/store/Database.h"
#include "server/util/Random.h"

namespace ludo::testing {

struct Player {
  std::string user_id;
  std::string mobile;
  std::string guid;
  std::unique_ptr<HubTestClient> client;
};

// The KYC record the document upload leaves, in the state an operator gave it.
inline void StoreKyc(const std::filesystem::path& data_dir, const std::string& user_id,
                     const std::string& status) {
  auto db = server::Database::Open(data_dir / "ludo-server.db");
  ASSERT_TRUE(db.ok()) << db.error().message;
  ASSERT_TRUE((*db)->RecordKyc(user_id, "Player " + user_id, "1 Main Road, Pune").ok());
  ASSERT_TRUE((*db)->Execute("UPDATE kyc SET status = ? WHERE user_id = ?", {status, user_id}).ok());
}

// Writes the account (and, with `kyc_status`, its KYC record) into the store of `data_dir`.
inline void StorePlayer(const std::filesystem::path& data_dir, const Player& p,
                        const std::string& kyc_status = {}) {
  auto db = server::Database::Open(data_dir / "ludo-server.db");
  ASSERT_TRUE(db.ok()) << db.error().message;
  auto made = (*db)->Execute(
      "INSERT INTO accounts (user_id, mobile, name, pin_hash, referral_code, session_hash, created_at) "
      "VALUES (?, ?, ?, 'x', ?, ?, 1)",
      {p.user_id, p.mobile, "Player " + p.user_id, "R" + p.user_id, server::SessionDigest(p.guid)});
  ASSERT_TRUE(made.ok()) << made.error().message;
  if (!kyc_status.empty()) {
    ASSERT_TRUE((*db)->RecordKyc(p.user_id, "Player " + p.user_id, "1 Main Road, Pune").ok());
    ASSERT_TRUE((*db)->Execute("UPDATE kyc SET status = ? WHERE user_id = ?", {kyc_status, p.user_id}).ok());
  }
}

inline Player MakePlayer(const std::string& user_id, const std::string& mobile) {
  return Player{user_id, mobile, server::NewGuid(), nullptr};
}

inline Result<void> ConnectPlayer(std::uint16_t port, Player& p) {
  p.client = std::make_unique<HubTestClient>(port, TestKey());
  if (auto connected = p.client->Connect(); !connected) return connected;
  nlohmann::json actor = {{"UserId", p.user_id}, {"Guid", p.guid},  {"IpAddress", nullptr}, {"Lat", 0},
                          {"Long", 0},           {"DeviceId", "d1"}};
  if (auto called = p.client->Call("ConnectUser", actor.dump()); !called) return called.error();
  auto connected = p.client->Expect("OnConnectUser");
  if (!connected) return connected.error();
  return Ok();
}

// Sends one procedure; does not wait for its answer.
inline void SendRpc(HubTestClient& client, const std::string& method, const nlohmann::json& data) {
  nlohmann::json rpc = {{"Type", "RPC"},      {"RoomId", nullptr}, {"LobbyId", nullptr}, {"Method", method},
                        {"Message", nullptr}, {"Data", data},      {"Status", false},    {"ActionCode", 0}};
  ASSERT_TRUE(client.Call("OnRequestEvent", rpc.dump()).ok());
}

// The next answer to any procedure: {"Method", "Status", "Message", "Data", ...}.
inline nlohmann::json NextAnswer(HubTestClient& client) {
  auto answer = client.Expect("EventResponse");
  if (!answer) return {{"Status", nullptr}, {"Message", "no answer: " + answer.error().message}};
  return nlohmann::json::parse(answer->plain);
}

// One procedure and its answer, or an answer whose Status is null when none came.
inline nlohmann::json Ask(HubTestClient& client, const std::string& method, const nlohmann::json& data) {
  auto answer = Rpc(client, method, data);
  if (!answer) return {{"Status", nullptr}, {"Message", "no answer: " + answer.error().message}};
  return *answer;
}

struct AdminRun {
  int exit_code = 0;
  std::string out;
  std::string err;
};

inline AdminRun Admin(const std::filesystem::path& data_dir, std::vector<std::string> words) {
  std::vector<std::string> args = {"admin", "--data-dir", data_dir.string()};
  args.insert(args.end(), words.begin(), words.end());
  std::ostringstream out, err;
  AdminRun run;
  run.exit_code = server::admin::RunAdmin(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Every pot of every wallet equals the sum of its ledger rows; the mismatches, or "".
inline std::string LedgerMismatches(server::Sql& sql) {
  auto rows = sql.Query(
      "SELECT w.user_id, w.deposit, w.winnings, w.bonus, "
      "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.user_id = w.user_id AND l.pot = 'deposit'), "
      "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.user_id = w.user_id AND l.pot = 'winnings'), "
      "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.user_id = w.user_id AND l.pot = 'bonus') FROM "
      "wallets w");
  if (!rows) return rows.error().message;
  std::string mismatches;
  for (const auto& r : *rows)
    for (std::size_t pot = 0; pot < 3; ++pot)
      if (r.Int(1 + pot) != r.Int(4 + pot))
        mismatches += r.Text(0) + " pot " + std::to_string(pot) + ": " + r.Text(1 + pot) + " vs " +
                      r.Text(4 + pot) + "\n";
  auto orphans = sql.Query("SELECT COUNT(*) FROM ledger WHERE user_id NOT IN (SELECT user_id FROM wallets)");
  if (orphans && !orphans->empty() && orphans->front().Int(0) != 0)
    mismatches += "ledger rows without a wallet\n";
  return mismatches;
}

}  // namespace ludo::testing
