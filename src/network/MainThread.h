#pragma once
// What the network layer needs from the main loop: a way to hand work from worker threads to the
// main thread, and one-shot timers in the loop's (possibly virtual) time. Everything the layer
// reports to the game runs inside these two.
#include <cstdint>
#include <functional>

namespace ludo::network {

// Thread-safe: called from I/O threads; the function later runs on the main thread.
using PostToMain = std::function<void(std::function<void()>)>;

class Timers {
 public:
  using Id = std::uint64_t;
  virtual ~Timers() = default;
  // Runs `fn` once on the main thread after `seconds` of loop time. Ids are never 0.
  virtual Id After(double seconds, std::function<void()> fn) = 0;
  // Cancelling an id that already ran or was never issued does nothing.
  virtual void Cancel(Id id) = 0;
  virtual double Now() const = 0;
};

// A timer slot that cancels its pending call when re-armed or destroyed.
class TimerSlot {
 public:
  explicit TimerSlot(Timers& timers) : timers_(timers) {}
  TimerSlot(const TimerSlot&) = delete;
  TimerSlot& operator=(const TimerSlot&) = delete;
  ~TimerSlot() { Stop(); }

  void Start(double seconds, std::function<void()> fn) {
    Stop();
    id_ = timers_.After(seconds, [this, fn = std::move(fn)] {
      id_ = 0;
      fn();
    });
  }
  void Stop() {
    if (id_ != 0) timers_.Cancel(id_);
    id_ = 0;
  }
  bool Running() const { return id_ != 0; }

 private:
  Timers& timers_;
  Timers::Id id_ = 0;
};

// A repeating timer: first after `first` seconds, then every `every` seconds until stopped.
class RepeatingTimer {
 public:
  explicit RepeatingTimer(Timers& timers) : slot_(timers) {}
  void Start(double first, double every, std::function<void()> tick) {
    every_ = every;
    tick_ = std::move(tick);
    Arm(first);
  }
  void Stop() { slot_.Stop(); }
  bool Running() const { return slot_.Running(); }

 private:
  void Arm(double delay) {
    slot_.Start(delay, [this] {
      Arm(every_);  // re-arm first so a tick may stop the timer
      auto tick = tick_;
      tick();
    });
  }
  TimerSlot slot_;
  double every_ = 0;
  std::function<void()> tick_;
};

}  // namespace ludo::network
