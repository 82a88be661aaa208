#include "engine/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/MainLoop.h"
#include "engine/VisibleChange.h"

namespace ludo::engine {
namespace {
// A frame may come this much early: clock readings and sleeps are not exact to the microsecond.
constexpr double kSlack = 0.002;
}  // namespace

LoopDemand DemandOf(const MainLoop& loop) {
  LoopDemand d;
  d.animating = loop.NeedsFrame();
  d.needs_every_frame = loop.NeedsEveryFrame();
  d.endless_only = loop.OnlyEndlessMotion();
  d.seconds_to_next_event = loop.SecondsToNextEvent();
  return d;
}

void FramePacer::SetRefreshRate(double hz) {
  if (!(hz > 0) || !std::isfinite(hz)) hz = kDefaultRefreshHz;
  interval_ = 1.0 / hz;
}

bool FramePacer::ShouldDraw(double now, bool picture_changed, bool endless_only) const {
  return picture_changed && now + kSlack >= last_draw_ + IntervalFor(endless_only);
}

double FramePacer::WaitSeconds(double now, const LoopDemand& demand) const {
  const bool busy = demand.picture_changed || demand.animating || demand.needs_every_frame;
  if (busy) {
    // A held-back frame is drawn as soon as it may be; animation ticks once per refresh.
    const double interval = IntervalFor(demand.endless_only);
    const double next = demand.picture_changed ? last_draw_ + interval : tick_start_ + interval;
    return std::max(0.0, next - now);
  }
  double wait = kMaxIdleWait;
  if (demand.seconds_to_next_event >= 0) wait = std::min(wait, demand.seconds_to_next_event);
  return std::max(0.0, wait - (now - tick_start_));
}

const DrawList* PresentedFrames::AfterTick(double now, bool had_input) {
  endless_only_ = !had_input && loop_.OnlyEndlessMotion();
  if (loop_.NeedsRedraw()) {
    // Building the list is cheap, drawing it is not: an animation that moves nothing draws nothing.
    loop_.BuildDrawList(next_);
    pending_ = !any_shown_ || !LooksTheSame(next_, shown_, pixels_per_unit_);
  }
  if (!pacer_.ShouldDraw(now, pending_, endless_only_)) return nullptr;
  std::swap(shown_, next_);
  any_shown_ = true;
  pending_ = false;
  pacer_.Drew(now);
  ++presented_;
  return &shown_;
}

double PresentedFrames::WaitSeconds(double now) const {
  LoopDemand demand = DemandOf(loop_);
  demand.picture_changed = pending_;
  demand.endless_only = endless_only_;
  return pacer_.WaitSeconds(now, demand);
}

}  // namespace ludo::engine
