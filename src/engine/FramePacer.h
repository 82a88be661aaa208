#pragma once
// When the desktop loop draws and how long it sleeps. A frame is drawn only when the picture
// changed, and no sooner than one display refresh after the last one; while something animates
// the loop ticks once per refresh, otherwise it sleeps until input arrives or the next timed
// event falls due. Pure arithmetic on clock readings, so tests drive it on a virtual clock.
#include <cstdint>
#include <limits>

#include "engine/DrawList.h"

namespace ludo::engine {

class MainLoop;

// What the main loop reports after a tick.
struct LoopDemand {
  bool picture_changed = false;    // what would be drawn differs from what is on screen
  bool animating = false;          // tweens are running: the picture moves on by itself
  bool needs_every_frame = false;  // work that cannot say when it next acts (frame waits, posted work)
  double seconds_to_next_event = std::numeric_limits<double>::infinity();  // timed events, tween callbacks
  bool endless_only = false;  // the only motion is endless loops, and no input came this tick
};

// Reads the demand from a loop; `picture_changed` is the caller's to fill (it compares draw lists).
LoopDemand DemandOf(const MainLoop& loop);

class FramePacer {
 public:
  // Used when the display does not say how fast it refreshes.
  static constexpr double kDefaultRefreshHz = 60;
  // The longest idle sleep: network timers and polled state are looked at this often.
  static constexpr double kMaxIdleWait = 0.5;
  // Endless loops alone (pulses, a swinging hand) are shown at most this often: they look the
  // same at half the refresh and a game waiting for a tap costs half as much.
  static constexpr double kEndlessMotionHz = 30;

  explicit FramePacer(double refresh_hz = kDefaultRefreshHz) { SetRefreshRate(refresh_hz); }
  // A rate of 0 or less (unknown) means kDefaultRefreshHz.
  void SetRefreshRate(double hz);
  double FrameInterval() const { return interval_; }

  // The loop starts a tick at `now`.
  void StartTick(double now) { tick_start_ = now; }
  // Whether to draw at `now`: only a changed picture, and not within a refresh of the last frame
  // (with `endless_only`, not within a frame of kEndlessMotionHz).
  bool ShouldDraw(double now, bool picture_changed, bool endless_only = false) const;
  void Drew(double now) { last_draw_ = now; }
  // Seconds to sleep after the tick (0: tick again at once). While the picture is due to change
  // the loop wakes once per refresh; idle, it wakes for the next event (input wakes it sooner).
  double WaitSeconds(double now, const LoopDemand& demand) const;

 private:
  double IntervalFor(bool endless_only) const {
    return endless_only && interval_ < 1.0 / kEndlessMotionHz ? 1.0 / kEndlessMotionHz : interval_;
  }
  double interval_ = 1.0 / kDefaultRefreshHz;
  double tick_start_ = 0;
  double last_draw_ = -std::numeric_limits<double>::infinity();
};

// The desktop loop's drawing over a MainLoop: after each tick, the picture to show (if any) and
// the time to sleep. The draw list is rebuilt only when something may have changed and shown only
// when it differs from the one on screen:
//   frames.StartTick(now); ...input, loop.Tick()...;
//   if (const DrawList* list = frames.AfterTick(now)) window.Present(*list);
//   window.WaitForEvents(frames.WaitSeconds(now));
class PresentedFrames {
 public:
  PresentedFrames(MainLoop& loop, double refresh_hz) : loop_(loop), pacer_(refresh_hz) {}

  void StartTick(double now) { pacer_.StartTick(now); }
  // Output pixels per reference unit: changes under half a pixel are not worth a frame (0: any).
  void SetPixelScale(float pixels_per_unit) { pixels_per_unit_ = pixels_per_unit; }
  // The list to present now, or nullptr. What it returns counts as shown. `had_input`: input was
  // handled this tick, so what it changed is shown at the full rate.
  const DrawList* AfterTick(double now, bool had_input = false);
  double WaitSeconds(double now) const;

  uint64_t Presented() const { return presented_; }
  const FramePacer& Pacer() const { return pacer_; }

 private:
  MainLoop& loop_;
  FramePacer pacer_;
  DrawList shown_, next_;
  bool any_shown_ = false, pending_ = false, endless_only_ = false;
  float pixels_per_unit_ = 0;
  uint64_t presented_ = 0;
};

}  // namespace ludo::engine
