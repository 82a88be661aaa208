// The database worker's group commit: work queued while it was busy shares one transaction, a
// piece that fails alone leaves the others stored, answers leave only after the commit, and a
// group whose transaction cannot begin runs each piece alone, so each answer tells its own fate.
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

#include "TempDir.h"
#include "server/store/DatabaseWorker.h"

namespace ludo::server {
namespace {

class DatabaseWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto db = Database::Open(dir.path() / "worker.db");
    ASSERT_TRUE(db.ok()) << db.error().message;
    ASSERT_TRUE((*db)->Execute("CREATE TABLE notes (v INTEGER NOT NULL)").ok());
    ASSERT_TRUE((*db)->Execute("PRAGMA busy_timeout = 50").ok());  // a held lock fails fast here
    worker = std::make_unique<DatabaseWorker>(std::move(*db), [this](DatabaseWorker::Task task) {
      std::lock_guard lock(mutex);
      posted.push_back(std::move(task));
    });
  }

  // Holds the worker until `release` is set, so that what is queued meanwhile forms one group.
  void HoldWorker() {
    ASSERT_TRUE(worker->Run([gate = release.get_future().share()](Database&) {
      gate.wait();
      return DatabaseWorker::Answer{};
    }));
  }
  // A piece that writes `v` in its own transaction, failing after the write when `fail`.
  void Write(int v, bool fail) {
    worker->Ask<bool>(
        [v, fail](Database& db) {
          return db.Transaction([&]() -> Result<void> {
                     if (auto w = db.Execute("INSERT INTO notes (v) VALUES (?)", {SqlValue(std::int64_t{v})}); !w)
                       return w.error();
                     if (fail) return Fail("refused");
                     return Ok();
                   }).ok();
        },
        [this, v](bool ok) { results.emplace_back(v, ok); }, false);
  }
  // Stops the worker (it finishes what is queued) and runs the answers it posted, in order.
  void Finish() {
    worker.reset();
    for (auto& task : posted) task();
  }
  std::vector<std::int64_t> Stored() {
    auto db = Database::Open(dir.path() / "worker.db");
    EXPECT_TRUE(db.ok());
    std::vector<std::int64_t> values;
    if (!db.ok()) return values;
    auto rows = (*db)->Query("SELECT v FROM notes ORDER BY v");
    EXPECT_TRUE(rows.ok());
    if (rows.ok())
      for (const auto& row : *rows) values.push_back(row.Int(0));
    return values;
  }

  testing::TempDir dir;
  std::unique_ptr<DatabaseWorker> worker;
  std::promise<void> release;
  std::mutex mutex;
  std::vector<DatabaseWorker::Task> posted;
  std::vector<std::pair<int, bool>> results;
};

TEST_F(DatabaseWorkerTest, QueuedWorkSharesOneCommitAndAFailedPieceFailsAlone) {
  HoldWorker();
  Write(1, false);
  Write(2, true);
  Write(3, false);
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(posted.empty()) << "nothing answered before it ran";
  }
  release.set_value();
  Finish();
  EXPECT_EQ(results, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {3, true}}));
  EXPECT_EQ(Stored(), (std::vector<std::int64_t>{1, 3}));
}

TEST_F(DatabaseWorkerTest, AGroupThatCannotBeginRunsEachPieceAlone) {
  // Another program holds the write lock while the group would begin.
  auto other = Database::Open(dir.path() / "worker.db");
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE((*other)->Execute("BEGIN IMMEDIATE").ok());
  HoldWorker();
  Write(1, false);
  Write(2, false);
  release.set_value();
  Finish();
  EXPECT_EQ(results, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));
  ASSERT_TRUE((*other)->Execute("ROLLBACK").ok());
  EXPECT_TRUE(Stored().empty());
}

}  // namespace
}  // namespace ludo::server
