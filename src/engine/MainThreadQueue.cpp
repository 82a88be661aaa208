#include "engine/MainThreadQueue.h"

#include <exception>

#include "base/Log.h"

namespace ludo::engine {

void MainThreadQueue::Post(Task task) {
  std::function<void()> wakeup;
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(task));
    wakeup = wakeup_;
  }
  if (wakeup) wakeup();
}

void MainThreadQueue::SetWakeup(std::function<void()> wakeup) {
  std::lock_guard lock(mutex_);
  wakeup_ = std::move(wakeup);
}

bool MainThreadQueue::HasPending() const {
  std::lock_guard lock(mutex_);
  return !pending_.empty();
}

size_t MainThreadQueue::Drain() {
  std::vector<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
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
