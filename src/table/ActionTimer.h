#pragma once
// The turn timer ring a seat starts and stops. The in-game presentation provides it; the table
// only drives it, so a seat without one simply has no timer.
#include <functional>

namespace ludo::table {

class ActionTimer {
 public:
  virtual ~ActionTimer() = default;
  // A turn of `actionTime` seconds of which `remainingTime` are left.
  virtual void OnStartActionTime(std::function<void()> onWarning, std::function<void()> onTimeOut,
                                 double actionTime, double remainingTime) = 0;
  // Switches the ring's timer on or off.
  virtual void SetTimerActive(bool active) = 0;
};

}  // namespace ludo::table
