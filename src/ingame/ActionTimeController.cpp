/*
 * Counts a turn's elapsed time up in fixed steps, fills the ring and fires each callback at most
 * once per start.
 */
#include "ingame/ActionTimeController.h"

#include <algorithm>
#include <cmath>

namespace ludo::ingame {

void ActionTimeController::OnStartActionTime(std::function<void()> onWarning, std::function<void()> onTimeOut,
                                             double actionTime, double remainingTime) {
  onWarning_ = std::move(onWarning);
  onTimeOut_ = std::move(onTimeOut);
  TotalActionTime = actionTime;
  // A 20 second turn with 15 left resumes at 5; more time left than the turn lasts starts at 0.
  AnimationTimeFrame = std::clamp(actionTime - remainingTime, 0.0, actionTime);
  if (ring_) ring_->SetFillAmount(0);
  IsActiveTimer = true;
  IsStartWarnTime = false;
}

void ActionTimeController::FixedStep(double dt) {
  if (!IsActiveTimer) return;
  AnimationTimeFrame += dt;
  const double fill = TotalActionTime > 0 ? AnimationTimeFrame / TotalActionTime : 1.0;
  if (ring_) ring_->SetFillAmount(static_cast<float>(std::min(fill, 1.0)));
  // Nearest whole numbers, halves going to the even neighbour (the default rounding mode).
  if (!IsStartWarnTime && std::nearbyint(AnimationTimeFrame) >= std::nearbyint(0.75 * TotalActionTime)) {
    // For a 30 second turn the limit 22.5 rounds to 22, so the warning comes from 21.5 seconds on.
    IsStartWarnTime = true;
    if (onWarning_) onWarning_();
  }
  if (AnimationTimeFrame >= TotalActionTime) {
    // Cleared before the call, so a SetTimerActive(true) made by the callback is not undone.
    IsActiveTimer = false;
    if (onTimeOut_) onTimeOut_();
  }
}

}  // namespace ludo::ingame
