#pragma once
// Timers on the main loop's clock in real (unscaled) time: a paused game does not pause the
// connection. The loop calls RunDue() once per frame.
#include <functional>
#include <map>
#include <utility>

#include "engine/Clock.h"
#include "network/MainThread.h"

namespace ludo::network {

class LoopTimers final : public Timers {
 public:
  explicit LoopTimers(const engine::Clock& clock) : clock_(clock) {}
  Id After(double seconds, std::function<void()> fn) override;
  void Cancel(Id id) override;
  double Now() const override { return clock_.Now(); }
  // Runs every timer that is due, oldest first, including ones that fall due meanwhile.
  void RunDue();
  std::size_t Pending() const { return due_.size(); }

 private:
  const engine::Clock& clock_;
  Id next_ = 1;
  std::map<std::pair<double, Id>, std::function<void()>> due_;
  std::map<Id, double> when_;
};

}  // namespace ludo::network
