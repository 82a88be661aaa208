// A measuring command: `bench_server_ledger [changes] [runs] [full|normal] [folder]` writes wallet changes
// into a fresh server database (each change its own transaction: the pot and its ledger row, as the server
// writes them) and prints changes per second per run and their median, with the journal mode and synchronous
// setting the database runs with. Also times withdrawal requests (a hold, a ledger row and a request row)
// followed by their rejection, and credits sent through the server's database worker with 1,000 waiting
// at a time, as when many players act at once: there, work that queued up shares one commit. The server runs with SQLite's default synchronous=FULL (every commit reaches
// the disk); "normal" measures synchronous=NORMAL for comparison (safe against a crash of the process, not
// against a power cut).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "server/services/WalletStore.h"
#include "server/store/Database.h"
#include "server/store/DatabaseWorker.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace ludo::server;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int changes = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const bool normal = argc > 3 && std::string(argv[3]) == "normal";
  const std::filesystem::path base = argc > 4 ? argv[4] : std::filesystem::temp_directory_path();
  const auto folder = base / ("ludo-ledger-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  auto db = Database::Open(folder / "ludo-server.db");
  if (!db) {
    std::fprintf(stderr, "%s\n", db.error().message.c_str());
    return 1;
  }
  Sql& sql = **db;
  if (normal) (void)sql.Execute("PRAGMA synchronous=NORMAL");
  auto mode = sql.Query("PRAGMA journal_mode");
  auto sync = sql.Query("PRAGMA synchronous");
  std::printf("database: %s\njournal_mode=%s synchronous=%s\n", (folder / "ludo-server.db").c_str(),
              mode && !mode->empty() ? mode->front().Text(0).c_str() : "?",
              sync && !sync->empty() ? sync->front().Text(0).c_str() : "?");
  WalletStore store(sql);
  const int users = 200;
  std::vector<double> credit_rates, hold_rates;
  std::int64_t now = 1'800'000'000;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    for (int i = 0; i < changes; ++i) {
      auto done =
          store.Apply({"user" + std::to_string(i % users), Pot::Winnings, 100, "Credit", "bench"}, ++now);
      if (!done || !*done) return std::fprintf(stderr, "a change failed\n"), 1;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    credit_rates.push_back(changes / seconds);

    const int holds = changes / 4;
    const auto hold_start = Clock::now();
    for (int i = 0; i < holds; ++i) {
      Withdrawal w;
      w.user_id = "user" + std::to_string(i % users);
      w.method = "UPI";
      w.amount = 100;
      w.name = "Withdrawal to UPI";
      auto id = store.RequestWithdrawal(w, "Withdrawal requested", ++now);
      if (!id || !*id) return std::fprintf(stderr, "a request failed\n"), 1;
      auto rejected = store.Decide(**id, "", kRejected, "bench", ++now);
      if (!rejected || !*rejected) return std::fprintf(stderr, "a rejection failed\n"), 1;
    }
    const double hold_seconds = std::chrono::duration<double>(Clock::now() - hold_start).count();
    hold_rates.push_back(2.0 * holds / hold_seconds);  // two ledger changes per request and rejection
    std::printf("run %d: %.0f credits/s, %.0f ledger changes/s in withdrawal request + rejection pairs\n",
                run + 1, credit_rates.back(), hold_rates.back());
  }
  std::printf("median: %.0f credits/s (one transaction each), %.0f ledger changes/s (request + rejection)\n",
              Median(credit_rates), Median(hold_rates));

  // Through the worker: answers are counted where the server would send them (after the commit).
  std::vector<double> queued_rates;
  {
    std::mutex mutex;
    std::condition_variable answered;
    int done = 0, failed = 0;
    DatabaseWorker worker(std::move(*db), [&](DatabaseWorker::Task task) {
      task();
      std::lock_guard lock(mutex);
      ++done;
      answered.notify_one();
    });
    constexpr int kInFlight = 1000;
    for (int run = 0; run < runs; ++run) {
      {
        std::lock_guard lock(mutex);
        done = 0;
      }
      const auto start = Clock::now();
      for (int i = 0; i < changes; ++i) {
        {
          std::unique_lock lock(mutex);
          answered.wait(lock, [&] { return i - done < kInFlight; });
        }
        const std::int64_t at = ++now;
        worker.Ask<bool>(
            [i, at](Database& d) {
              auto applied = WalletStore(d).Apply({"user" + std::to_string(i % users), Pot::Winnings, 100, "Credit", "bench"}, at);
              return applied && *applied;
            },
            [&failed](bool ok) { failed += ok ? 0 : 1; }, false);
      }
      {
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return done == changes; });
      }
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      queued_rates.push_back(changes / seconds);
      std::printf("run %d: %.0f credits/s through the database worker\n", run + 1, queued_rates.back());
    }
    if (failed != 0) return std::fprintf(stderr, "%d queued changes failed\n", failed), 1;
  }
  std::printf("median: %.0f credits/s through the database worker (1,000 waiting, group commit)\n",
              Median(queued_rates));
  db->reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return 0;
}
