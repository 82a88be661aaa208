#pragma once
// The main loop of a test that talks over real sockets: it runs what the network workers post.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/MainThreadQueue.h"
#include "network/MainThread.h"

namespace ludo::network::testing {

// The main loop of the test: runs what the workers post, waiting for it to arrive.
class TestLoop {
 public:
  TestLoop() {
    queue_.SetWakeup([this] {
      std::lock_guard lock(mutex_);
      ++posted_;
      cv_.notify_one();
    });
  }
  PostToMain Post() {
    return [this](std::function<void()> task) { queue_.Post(std::move(task)); };
  }
  // Runs posted work until `done` holds; gives up after a generous real-time bound so a broken
  // server fails the test instead of hanging it.
  bool RunUntil(const std::function<bool()>& done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (true) {
      queue_.Drain();
      if (done()) return true;
      std::unique_lock lock(mutex_);
      if (!cv_.wait_until(lock, give_up, [this] { return posted_ > seen_; })) return false;
      seen_ = posted_;
    }
  }

 private:
  engine::MainThreadQueue queue_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::uint64_t posted_ = 0;
  std::uint64_t seen_ = 0;
};

}  // namespace ludo::network::testing
