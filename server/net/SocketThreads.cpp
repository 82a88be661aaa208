/*
 * Passes closures between threads in order and runs the threads that own the sockets. Post adds
 * work to a locked list and wakes the target only when no drain is due yet; an open Batch on the
 * posting thread keeps those wake-ups until it ends. Start launches the lanes, Next deals them out
 * in turn, and Finish lets them run dry before joining them.
 */
#include "server/net/SocketThreads.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <pthread.h>
#include <sched.h>

#include <string>

#include "base/Log.h"

namespace ludo::server {

namespace {
thread_local std::vector<Mailbox*>* open_batch = nullptr;  // the calling thread's Batch, if any
}  // namespace

Mailbox::Batch::Batch() : outer_(open_batch == nullptr) {
  if (outer_) open_batch = &held_;
}

Mailbox::Batch::~Batch() {
  if (!outer_) return;
  open_batch = nullptr;
  for (Mailbox* mailbox : held_) mailbox->Wake();
}

void Mailbox::Post(std::function<void()> work) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
    wake = !scheduled_;
    scheduled_ = true;
  }
  if (!wake) return;
  // Held once: `scheduled_` stays set until the drain, so later posts add nothing here.
  if (open_batch) return open_batch->push_back(this);
  Wake();
}

void Mailbox::Wake() { boost::asio::post(target_, [this] { Drain(); }); }

void Mailbox::Drain() {
  {
    // The swap frees the lock before the closures run, so they may Post here themselves: that work
    // lands in pending_ and schedules another drain.
    std::lock_guard lock(mutex_);
    running_.swap(pending_);
    scheduled_ = false;
  }
  for (auto& work : running_) work();
  running_.clear();
}

SocketThreads::SocketThreads(boost::asio::io_context& hub, std::size_t count) : to_hub_(hub) {
  if (count == 0) count = 1;
  for (std::size_t i = 0; i < count; ++i) {
    auto lane = std::make_unique<Lane>();
    // Without this guard run() would return at once on a lane that has no socket yet.
    lane->guard.emplace(lane->io.get_executor());
    // The context makes its reactor (and its descriptors) on first use; made now, an accept at
    // the descriptor limit cannot fail for want of them.
    boost::asio::steady_timer prime(lane->io);
    lanes_.push_back(std::move(lane));
  }
}

SocketThreads::~SocketThreads() { Finish(std::chrono::steady_clock::now()); }

void SocketThreads::Start() {
  for (std::size_t i = 0; i < lanes_.size(); ++i) {
    Lane& lane = *lanes_[i];
    if (lane.thread.joinable()) continue;
    lane.thread = std::thread([&lane, i] {
      const std::string name = "ludo-server-io" + std::to_string(i);
      pthread_setname_np(pthread_self(), name.c_str());
      try {
        lane.io.run();
      } catch (const std::exception& e) {
        log::Error("server: a socket thread stopped by an error: {}", e.what());
      }
      // Reached after a caught error too, so Finish need not wait out its deadline for a thread
      // that has already stopped.
      lane.finished.set_value();
    });
  }
}

SocketThreads::Lane& SocketThreads::Next() {
  Lane& lane = *lanes_[next_];
  next_ = (next_ + 1) % lanes_.size();
  return lane;
}

void SocketThreads::Finish(std::chrono::steady_clock::time_point deadline) {
  // All guards go first, so the lanes wind down side by side under the one deadline.
  for (auto& lane : lanes_) lane->guard.reset();
  for (auto& lane : lanes_) {
    if (!lane->thread.joinable()) continue;
    // A promise gives out its future only once; the joinable check above keeps a second Finish
    // from asking again.
    if (lane->finished.get_future().wait_until(deadline) != std::future_status::ready) lane->io.stop();
    lane->thread.join();
  }
}

std::size_t SocketThreads::AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}

}  // namespace ludo::server
