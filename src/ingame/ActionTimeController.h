#pragma once
// The turn timer ring around a seat: filled by the elapsed share of the turn on every fixed
// simulation step, warning once at three quarters of the turn and timing out at its end.
#include <functional>

#include "engine/Image.h"
#include "table/ActionTimer.h"

namespace ludo::ingame {

class ActionTimeController : public table::ActionTimer {
 public:
  explicit ActionTimeController(engine::Image* ring = nullptr) : ring_(ring) {}

  void OnStartActionTime(std::function<void()> onWarning, std::function<void()> onTimeOut, double actionTime,
                         double remainingTime) override;
  void SetTimerActive(bool active) override { IsActiveTimer = active; }
  // One fixed simulation step of `dt` seconds.
  void FixedStep(double dt);

  double TotalActionTime = 0;
  double AnimationTimeFrame = 0;
  bool IsActiveTimer = false;
  bool IsStartWarnTime = false;

 private:
  engine::Image* ring_;
  std::function<void()> onWarning_;
  std::function<void()> onTimeOut_;
};

}  // namespace ludo::ingame
