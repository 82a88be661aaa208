#include "server/store/DatabaseWorker.h"

#include <pthread.h>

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
  while (true) {
    Work work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and everything queued is done
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work(*database_);
    work = nullptr;  // its captures go before the next wait
  }
}

}  // namespace ludo::server
