#pragma once
// The threads that own the sockets, beside the one thread that runs the hub, the rooms and the
// HTTP API (the "hub thread"). Each socket thread runs an io_context of its own and keeps every
// connection accepted onto it, so a connection's reads and writes never race. Work crosses between
// a socket thread and the hub thread only through mailboxes, handed over in batches: a busy turn
// costs one wake-up of the other side, not one per message.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ludo::server {

// Runs closures on one io_context's thread, in the order they were posted, from any thread.
class Mailbox {
 public:
  explicit Mailbox(boost::asio::io_context& target) : target_(target) {}
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

  void Post(std::function<void()> work);

  // While one lives on a thread, that thread's posts wake their mailboxes' threads only when it
  // ends: a turn of the hub that writes to many connections wakes each socket thread once, not
  // once for every connection whose thread had just gone back to sleep. Nested ones do nothing.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    bool outer_;
    std::vector<Mailbox*> held_;  // mailboxes with work and no wake-up yet
  };

 private:
  void Wake();
  void Drain();

  boost::asio::io_context& target_;
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;  // under mutex_
  bool scheduled_ = false;                      // a Drain is posted and has not taken pending_ yet
  std::vector<std::function<void()>> running_;  // the target thread's alone
};

class SocketThreads {
 public:
  // One socket thread. Its io_context outlives the mailboxes, whose closures may hold sockets.
  struct Lane {
    boost::asio::io_context io{1};
    Mailbox inbox{io};
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guard;
    std::promise<void> finished;
    std::thread thread;
  };

  // `count` threads (at least one); `hub` is the hub thread's context.
  SocketThreads(boost::asio::io_context& hub, std::size_t count);
  ~SocketThreads();  // stops what still runs and joins
  SocketThreads(const SocketThreads&) = delete;
  SocketThreads& operator=(const SocketThreads&) = delete;

  void Start();
  // The lane for the next accepted socket, in turn (hub thread).
  Lane& Next();
  // Work for the hub thread, from a socket thread.
  Mailbox& hub() { return to_hub_; }
  std::size_t size() const { return lanes_.size(); }

  // Lets every thread end once its sockets are gone, waiting at most until `deadline`; what still
  // runs then is stopped. Safe to call twice.
  void Finish(std::chrono::steady_clock::time_point deadline);

  // The cores this process may run on (what `taskset` allows), at least one.
  static std::size_t AvailableCores();

 private:
  std::vector<std::unique_ptr<Lane>> lanes_;
  Mailbox to_hub_;  // after the lanes: destroyed before their contexts
  std::size_t next_ = 0;
};

}  // namespace ludo::server
