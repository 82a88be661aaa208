#pragma once
// Work posted from any thread (network, file I/O) to run on the main thread when the loop next
// drains the queue. The only locked structure of the engine.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace ludo::engine {

class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // Thread-safe. Tasks run in the order they were posted.
  void Post(Task task);
  // Called on every Post from the posting thread, e.g. to wake a loop that sleeps until an event.
  void SetWakeup(std::function<void()> wakeup);
  bool HasPending() const;
  // Main thread: runs the tasks posted so far; tasks they post run on the next drain.
  // Returns how many ran. A throwing task is logged and does not stop the others.
  size_t Drain();

 private:
  mutable std::mutex mutex_;
  std::vector<Task> pending_;
  std::atomic<bool> has_pending_{false};  // read every frame without taking the lock
  std::function<void()> wakeup_;
};

}  // namespace ludo::engine
