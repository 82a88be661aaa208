#pragma once
// A few threads for work that costs CPU time (PIN hashing), so it holds up neither the I/O
// thread nor the database thread. Results go back through the poster (the I/O context).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ludo::server {

class WorkPool {
 public:
  using Task = std::function<void()>;
  using Poster = std::function<void(Task)>;

  WorkPool(std::size_t threads, Poster post_back, std::size_t queue_limit = 1000);
  ~WorkPool();  // finishes the queued work, then stops
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Runs `work` on a pool thread and hands its result to `done` through the poster; when the
  // queue is full `done` gets `busy` instead.
  template <class T>
  void Ask(std::function<T()> work, std::function<void(T)> done, T busy) {
    auto shared_done = std::make_shared<std::function<void(T)>>(std::move(done));
    const bool queued = Run([this, work = std::move(work), shared_done]() mutable {
      auto result = std::make_shared<T>(work());
      work = nullptr;
      post_back_([answer = std::move(shared_done), result] { (*answer)(std::move(*result)); });
    });
    if (!queued) {
      auto result = std::make_shared<T>(std::move(busy));
      post_back_([shared_done, result] { (*shared_done)(std::move(*result)); });
    }
  }

 private:
  bool Run(Task task);
  void Loop();

  Poster post_back_;
  std::size_t queue_limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace ludo::server
