#pragma once
// The database on a thread of its own: SQLite may wait seconds for a lock, and that wait must
// never hold up the I/O thread, where every connection's messages are handled. Work is queued
// here; answers go back through the poster given at construction (the I/O context).
//
// Group commit: work that queued up while the worker was busy runs together in one transaction
// (each piece's own transaction becomes a savepoint inside it), so many changes share one sync to
// the disk. Answers leave only after that commit: nothing is acknowledged before it is stored.
// When a group cannot be stored, none of it is, and each piece answers its `busy` value.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "server/store/Database.h"

namespace ludo::server {

class DatabaseWorker {
 public:
  using Task = std::function<void()>;
  using Poster = std::function<void(Task)>;  // runs a task on the thread that asked
  // What a piece of work answers: `stored` once its changes are on disk, `lost` when its group
  // could not be stored. Either may be empty.
  struct Answer {
    Task stored;
    Task lost;
  };
  using Work = std::function<Answer(Database&)>;

  static constexpr std::size_t kDefaultQueueLimit = 10000;
  // At most this many pieces share one transaction, so no answer waits long for the others.
  static constexpr std::size_t kGroupLimit = 64;

  DatabaseWorker(std::unique_ptr<Database> database, Poster post_back, std::size_t queue_limit = kDefaultQueueLimit);
  ~DatabaseWorker();  // finishes the queued work, then stops
  DatabaseWorker(const DatabaseWorker&) = delete;
  DatabaseWorker& operator=(const DatabaseWorker&) = delete;

  // Queues work; false (and nothing queued) when the queue is full.
  bool Run(Work work);

  // Runs `work` on the worker and hands its result to `done` through the poster. When the queue
  // is full `done` gets `busy` instead, also through the poster.
  template <class T>
  void Ask(std::function<T(Database&)> work, std::function<void(T)> done, T busy) {
    auto shared_done = std::make_shared<std::function<void(T)>>(std::move(done));
    // What the work holds is let go on the worker before the answer leaves, and what the answer
    // holds is let go where it runs, so neither outlives the answer on another thread.
    auto shared_busy = std::make_shared<T>(busy);
    const bool queued = Run([work = std::move(work), shared_done, shared_busy](Database& db) mutable -> Answer {
      auto result = std::make_shared<T>(work(db));
      work = nullptr;
      return {[answer = shared_done, result] { (*answer)(std::move(*result)); },
              [answer = shared_done, shared_busy] { (*answer)(std::move(*shared_busy)); }};
    });
    if (!queued) {
      auto result = std::make_shared<T>(std::move(busy));
      post_back_([shared_done, result] { (*shared_done)(std::move(*result)); });
    }
  }

 private:
  void Loop();

  std::unique_ptr<Database> database_;
  Poster post_back_;
  std::size_t queue_limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace ludo::server
