#include "server/store/DatabaseWorker.h"

#include <pthread.h>

#include <utility>
#include <vector>

#include "base/Log.h"

namespace ludo::server {

DatabaseWorker::DatabaseWorker(std::unique_ptr<Database> database, Poster post_back, std::size_t queue_limit)
    : database_(std::move(database)), post_back_(std::move(post_back)), queue_limit_(queue_limit) {
  thread_ = std::thread([this] { Loop(); });
}

DatabaseWorker::~DatabaseWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

bool DatabaseWorker::Run(Work work) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= queue_limit_) return false;
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
  return true;
}

void DatabaseWorker::Loop() {
  pthread_setname_np(pthread_self(), "ludo-server-db");
  std::vector<Work> group;
  std::vector<Answer> answers;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything queued is done
      while (!queue_.empty() && group.size() < kGroupLimit) {
        group.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    // How many answers (from the front) belong to a group that was rolled back.
    std::size_t lost = 0;
    bool ran = false;
    if (group.size() > 1) {
      auto committed = database_->Transaction([&]() -> Result<void> {
        ran = true;
        for (auto& work : group) answers.push_back(work(*database_));
        return Ok();
      });
      if (!committed && ran) {
        lost = answers.size();
        log::Error("database: a group of {} pieces of work was not stored: {}", group.size(),
                   committed.error().message);
      }
    }
    // One piece, a group whose transaction could not even begin (a lock held elsewhere), or the
    // pieces a failing group never reached: each runs on its own and its answer tells its fate.
    for (std::size_t i = answers.size(); i < group.size(); ++i) answers.push_back(group[i](*database_));
    group.clear();  // their captures go before the answers leave
    // The group's answers leave together, in order: one wake-up of the asking thread, not one each.
    std::vector<Task> leaving;
    leaving.reserve(answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
      Task& task = i < lost ? answers[i].lost : answers[i].stored;
      if (task) leaving.push_back(std::move(task));
    }
    answers.clear();
    if (leaving.size() == 1) post_back_(std::move(leaving.front()));
    else if (!leaving.empty())
      post_back_([leaving = std::move(leaving)]() mutable {
        for (Task& task : leaving) std::exchange(task, nullptr)();  // each let go once it ran
      });
  }
}

}  // namespace ludo::server
