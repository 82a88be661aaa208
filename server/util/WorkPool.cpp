/*
 * Pool threads take tasks from the front of one shared queue under a mutex; a full queue or a
 * stopping pool refuses new ones.
 */
#include "server/util/WorkPool.h"

#include <pthread.h>

namespace ludo::server {

WorkPool::WorkPool(std::size_t threads, Poster post_back, std::size_t queue_limit)
    : post_back_(std::move(post_back)), queue_limit_(queue_limit) {
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

WorkPool::~WorkPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a thread between testing the condition and falling asleep cannot miss
    // the wake-up.
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

bool WorkPool::Run(Task task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || queue_.size() >= queue_limit_) return false;
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

void WorkPool::Loop() {
  pthread_setname_np(pthread_self(), "ludo-server-work");
  while (true) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // An empty queue here means stopping; tasks still queued are run first.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without the lock, so other threads can queue and take tasks meanwhile.
    task();
    task = nullptr;
  }
}

}  // namespace ludo::server
