// A crash never splits the money of a match: a child process runs matches through the journal
// from several threads at once (starts, some refused for a short player, states, results, repeated
// results, refunds) until it is killed with SIGKILL mid-run. The reopened store must have every pot
// equal to its ledger and every match's fees, refunds and prizes whole: all of a change or none.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "MatchSupport.h"
#include "TempDir.h"
#include "WalletSupport.h"

namespace ludo::testing {
namespace {

using nlohmann::json;

constexpr int kThreads = 4;
const std::vector<std::string> kUsers = {"u0", "u1", "u2", "u3", "u4", "u5", "poor"};

// Runs matches forever; one byte on `progress` for each match closed (or refused).
[[noreturn]] void RunMatches(const std::filesystem::path& file, int progress) {
  JournalRig rig(file);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&rig, t, progress] {
      for (int i = 0;; ++i) {
        const std::string hand = "T" + std::to_string(t) + "-" + std::to_string(i);
        std::vector<std::string> seats;
        const std::size_t size = i % 2 == 0 ? 2 : 4;
        // Steps of two through seven users never pick one twice for four seats.
        for (std::size_t k = 0; k < size; ++k) seats.push_back(kUsers[(static_cast<std::size_t>(i + t) + k * 2) % kUsers.size()]);
        if (size == 4 && i % 3 == 0) seats[3] = "bot:" + hand;
        const std::int64_t fee = 1000;
        const std::int64_t prize = fee * static_cast<std::int64_t>(size) * 9 / 10;
        const auto match = Match(hand, seats, fee, prize);
        if (rig.Start(match).first) {
          rig.Save(hand, {{"turn", i}});
          if (i % 5 == 0) {
            rig.Refund(hand);
          } else {
            server::MatchFinish finish{hand, {}, json::array({{{"roll", i % 6 + 1}}})};
            for (std::size_t k = 0; k < size; ++k)
              finish.ranks.push_back({match.seats[k].user_id, match.seats[k].pos, static_cast<int>(k) + 1, k == 0 ? prize : 0});
            rig.Finish(finish);
            if (i % 4 == 1) rig.Finish(finish);  // a repeated result
          }
        }
        if (::write(progress, "x", 1) != 1) ::_exit(3);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ::_exit(0);
}

TEST(MatchCrash, KillingTheJournalMidRunLeavesEveryPotEqualToItsLedgerAndEveryMatchWhole) {
  TempDir dir;
  const auto file = dir.path() / "ludo-server.db";
  {
    auto db = server::Database::Open(file);
    ASSERT_TRUE(db.ok()) << db.error().message;
    server::WalletStore wallet(**db);
    for (const auto& user : kUsers) {
      // The poor player can never pay: every match with them is refused and takes nothing.
      const std::int64_t paise = user == "poor" ? 500 : 100'000'000;
      ASSERT_TRUE(wallet.Apply({user, server::Pot::Deposit, paise / 2, "Credit by support", ""}, 1).ok());
      ASSERT_TRUE(wallet.Apply({user, server::Pot::Bonus, paise / 4, "Credit by support", ""}, 1).ok());
      ASSERT_TRUE(wallet.Apply({user, server::Pot::Winnings, paise / 4, "Credit by support", ""}, 1).ok());
    }
  }
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(progress[0]);
    RunMatches(file, progress[1]);
  }
  ::close(progress[1]);
  // Killed once enough matches have gone through, while the threads are in the middle of others.
  int done = 0;
  char buffer[64];
  while (done < 600) {
    const auto got = ::read(progress[0], buffer, sizeof buffer);
    if (got <= 0) break;
    done += static_cast<int>(got);
  }
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(progress[0]);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_GE(done, 600);

  auto db = server::Database::Open(file);
  ASSERT_TRUE(db.ok()) << db.error().message;
  EXPECT_EQ(LedgerMismatches(**db), "");
  auto rows = (*db)->Query(
      "SELECT m.hand_id, m.status, m.fee_paise, "
      "(SELECT COUNT(*) FROM match_seats s WHERE s.hand_id = m.hand_id AND s.is_bot = 0), "
      "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.title = 'Game fee ' || m.hand_id), "
      "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.title = 'Game fee refund ' || m.hand_id), "
      "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.title = 'Game prize ' || m.hand_id), "
      "(SELECT COALESCE(SUM(prize_paise), 0) FROM match_seats s WHERE s.hand_id = m.hand_id AND s.is_bot = 0), "
      "(SELECT COUNT(*) FROM game_results g WHERE g.room_id = m.room_id) "
      "FROM matches m");
  ASSERT_TRUE(rows.ok()) << rows.error().message;
  std::map<std::string, int> by_status;
  for (const auto& r : *rows) {
    const std::string hand = r.Text(0), state = r.Text(1);
    ++by_status[state];
    const std::int64_t fees = r.Int(2) * r.Int(3);
    EXPECT_EQ(r.Int(4), -fees) << hand;
    EXPECT_EQ(r.Int(5), state == "refunded" ? fees : 0) << hand;
    EXPECT_EQ(r.Int(6), state == "finished" ? r.Int(7) : 0) << hand;
    EXPECT_EQ(r.Int(8), state == "finished" ? r.Int(3) : 0) << hand;
  }
  EXPECT_GT(by_status["finished"], 0);
  EXPECT_GT(by_status["refunded"], 0);
  // Refused starts left no fee behind, and the poor player never paid one.
  auto orphans = (*db)->Query(
      "SELECT COUNT(*) FROM ledger WHERE title LIKE 'Game fee %' AND title NOT LIKE 'Game fee refund %' AND "
      "substr(title, 10) NOT IN (SELECT hand_id FROM matches)");
  ASSERT_TRUE(orphans.ok());
  EXPECT_EQ(orphans->front().Int(0), 0);
  EXPECT_EQ(server::WalletStore(**db).BalanceOf("poor")->total(), 500);
}

}  // namespace
}  // namespace ludo::testing
