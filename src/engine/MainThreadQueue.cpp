/*
 * Hands tasks from posting threads to the draining one by swapping the whole list out under the
 * lock; tasks and the wakeup run with the mutex released.
 */
#include "engine/MainThreadQueue.h"

#include <exception>

#include "base/Log.h"

namespace ludo::engine {

void MainThreadQueue::Post(Task task) {
  std::function<void()> wakeup;
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
    has_pending_.store(true, std::memory_order_release);
    wakeup = wakeup_;
  }
  // Called on a copy after unlocking, so a wakeup that calls SetWakeup does not deadlock.
  if (wakeup) wakeup();
}

void MainThreadQueue::SetWakeup(std::function<void()> wakeup) {
  std::lock_guard lock(mutex_);
  wakeup_ = std::move(wakeup);
}

bool MainThreadQueue::HasPending() const { return has_pending_.load(std::memory_order_acquire); }

size_t MainThreadQueue::Drain() {
  // A task posted just after this look runs on the next drain, as one posted after the swap would.
  if (!HasPending()) return 0;
  std::vector<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
    // Cleared under the same lock as the swap, so it cannot wipe the flag of a task still pending.
    has_pending_.store(false, std::memory_order_relaxed);
  }
  for (auto& task : batch) {
    try {
      if (task) task();
    } catch (const std::exception& e) {
      log::Error("main-thread task failed: {}", e.what());
    } catch (...) {
      log::Error("main-thread task failed with an unknown exception");
    }
  }
  return batch.size();
}

}  // namespace ludo::engine
