// A crash never splits a change of money: ludo-server runs as a child process while players
// claim gifts (each a ledger row, a balance and a request) and the operators credit and reject
// from their own processes' connections; the server is killed with SIGKILL mid-run, and the
// reopened store must still have every pot equal to the sum of its ledger rows.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <regex>
#include <thread>

#include "WalletSupport.h"

namespace ludo::testing {
namespace {

using nlohmann::json;

struct Child {
  pid_t pid = -1;
  std::uint16_t port = 0;
};

// Starts the program with its stdout on a pipe (the first line names the port) and its log in `log`.
Child StartServer(const std::string& bin, const std::vector<std::string>& args,
                  const std::filesystem::path& log) {
  int out[2];
  if (::pipe(out) != 0) return {};
  std::vector<std::string> argv_text = {bin};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(log_fd, 2);
    ::execv(bin.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(log_fd);
  Child child{pid, 0};
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  ::close(out[0]);
  if (line.rfind("listening on http://127.0.0.1:", 0) == 0)
    child.port = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
  return child;
}

TEST(WalletCrash, KillingTheServerMidRunLeavesEveryBalanceEqualToItsLedger) {
  const char* bin = std::getenv("LUDO_BIN_DIR");
  if (!bin) GTEST_SKIP() << "LUDO_BIN_DIR is not set";
  TempDir dir;
  const auto data = dir.path() / "data";
  std::filesystem::create_directories(data);
  { ASSERT_TRUE(server::Database::Open(data / "ludo-server.db").ok()); }
  std::vector<Player> players;
  for (int i = 0; i < 4; ++i) {
    players.push_back(MakePlayer("p" + std::to_string(i), "90000000" + std::to_string(10 + i)));
    StorePlayer(data, players.back(), "APPROVED");
    ASSERT_EQ(
        Admin(data, {"credit", players.back().user_id, "100000", "--pot", "winnings", "--note", "start"})
            .exit_code,
        0);
  }
  ASSERT_EQ(Admin(data, {"gift", "add", "Sticker", "1", "sticker"}).exit_code, 0);
  const auto key = dir.path() / "key";
  std::ofstream(key) << kTestKey;

  Child child = StartServer(std::string(bin) + "/ludo-server",
                            {"--listen", "127.0.0.1:0", "--data-dir", data.string(), "--key-file",
                             key.string(), "--cash-features", "--log-level", "debug"},
                            dir.path() / "server.log");
  ASSERT_GT(child.pid, 0);
  ASSERT_NE(child.port, 0);
  std::vector<std::string> codes;
  for (Player& p : players) {
    ASSERT_TRUE(ConnectPlayer(child.port, p).ok());
    ASSERT_EQ(Ask(*p.client, "getwithdrawotp", {{"UserId", p.user_id}})["Status"], true);
    codes.push_back(LastCode(data / "outbox.jsonl", p.mobile, "withdraw-otp"));
  }

  std::atomic<int> answers{0};
  std::vector<std::thread> claimers;
  for (Player& p : players) {
    claimers.emplace_back([&answers, &p] {
      // Claims until the server is gone: each answer is one committed (or refused) change.
      for (int i = 0; i < 5000; ++i) {
        nlohmann::json rpc = {
            {"Type", "RPC"}, {"Method", "withdrawalrequest"}, {"Data", {{"UserId", p.user_id}, {"ID", "1"}}}};
        if (!p.client->Call("OnRequestEvent", rpc.dump()).ok()) return;
        if (!p.client->Expect("EventResponse", std::chrono::seconds(3)).ok()) return;
        ++answers;
      }
    });
  }
  // The operators work on the store at the same time, until enough changes have gone through.
  int next_rejected = 1;
  for (int round = 0; round < 2000 && answers.load() < 400; ++round) {
    const auto& user = players[static_cast<std::size_t>(round) % players.size()].user_id;
    (void)Admin(data, {"credit", user, "0.01", "--pot", "winnings", "--note", "bonus round"});
    (void)Admin(data, {"withdrawal", "reject", std::to_string(next_rejected++)});
  }
  EXPECT_GE(answers.load(), 400);
  ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  for (auto& t : claimers) t.join();

  auto db = server::Database::Open(data / "ludo-server.db");
  ASSERT_TRUE(db.ok()) << db.error().message;
  EXPECT_EQ(LedgerMismatches(**db), "");
  // The money held by requests is exactly what left the winnings.
  auto rows = (*db)->Query(
      "SELECT w.user_id, w.winnings, "
      "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.user_id = w.user_id AND l.title = 'Credit by "
      "support'), "
      "(SELECT COALESCE(SUM(amount), 0) FROM withdrawals r WHERE r.user_id = w.user_id AND r.status IN "
      "('Pending', 'Approved')), "
      "(SELECT COUNT(*) FROM withdrawals r WHERE r.user_id = w.user_id) FROM wallets w");
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), players.size());
  int requests = 0;
  for (const auto& r : *rows) {
    EXPECT_EQ(r.Int(1), r.Int(2) - r.Int(3)) << r.Text(0);
    requests += static_cast<int>(r.Int(4));
  }
  EXPECT_GE(requests, 400);

  // Nothing secret reached the log: no code, no session id, not the key.
  std::ifstream in(dir.path() / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(log.find(kTestKey), std::string::npos);
  for (const Player& p : players) EXPECT_EQ(log.find(p.guid), std::string::npos);
  for (const std::string& code : codes) {
    ASSERT_EQ(code.size(), 4u);
    // As a word of its own (times and ports in the log may hold the same digits inside them).
    EXPECT_FALSE(std::regex_search(log, std::regex("(^|[^0-9:.])" + code + "($|[^0-9:.])"))) << code;
  }
}

}  // namespace
}  // namespace ludo::testing
