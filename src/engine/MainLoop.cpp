/*
 * Runs the game one tick at a time and lets a manual clock drive it in fixed or skipping steps.
 * Tick feeds scaled time to game callbacks and real time to the interface and scheduler, then does
 * the cleanup that must wait for them. The query methods report what is still pending, and
 * FrameStepper uses them to decide how far it can jump. The stepper advances the clock before each
 * Tick, because Tick records the clock's time as its new starting point.
 */
#include "engine/MainLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ludo::engine {

MainLoop::MainLoop(Clock& clock) : clock_(clock), last_now_(clock.Now()), input_(stage_), scenes_(stage_) {}

MainLoop::~MainLoop() {
  // Done in the body, while the stage and the other members still exist; no later Tick will flush
  // destroyed nodes.
  scenes_.Unload();
  Node::FlushDestroyed();
}

void MainLoop::Tick() { Tick(clock_.Now() - last_now_); }

void MainLoop::Tick(double real_dt) {
  last_now_ = clock_.Now();
  // Written as a negation so that NaN becomes zero too, along with negative steps.
  if (!(real_dt > 0)) real_dt = 0;
  const double game_dt = real_dt * scheduler_.TimeScale();
  tweens_.BeginFrame(&scheduler_);

  fixed_accumulator_ += game_dt;
  // Time short of a whole step is carried over: 2.5 steps' worth runs two and keeps half. The
  // epsilon stops rounding from delaying a step by a frame, and the tiny negative rest it can
  // leave is zeroed below.
  while (fixed_accumulator_ + kTimeEpsilon >= kFixedStep) {
    fixed_accumulator_ -= kFixedStep;
    OnFixedUpdate.Invoke(kFixedStep);
  }
  if (fixed_accumulator_ < 0) fixed_accumulator_ = 0;

  OnUpdate.Invoke(game_dt);
  stage_.Update(real_dt);  // the interface (scrolling, carets) runs on real time
  scheduler_.Advance(real_dt);
  tweens_.Advance(game_dt, real_dt);
  queue_.Drain();

  // These run after all callbacks of the frame. Focus comes last so that it is matched against the
  // tree left by the flush and any scene change.
  Node::FlushDestroyed();
  scenes_.ProcessPending();
  input_.SyncFocus();
}

bool MainLoop::NeedsFrame() const {
  return tweens_.ActiveCount() > 0 || scheduler_.NeedsFrame() || queue_.HasPending() || scenes_.HasPending();
}

std::optional<double> MainLoop::NextDueTime() const {
  auto in = scheduler_.SecondsUntilNextDue();
  if (!in) return std::nullopt;
  return clock_.Now() + *in;
}

bool MainLoop::NeedsEveryFrame() const {
  // Running tweens are left out, unlike in NeedsFrame, because their next event can be computed
  // and reached in one longer step.
  return scheduler_.NeedsFrame() || queue_.HasPending() || scenes_.HasPending();
}

bool MainLoop::OnlyEndlessMotion() const {
  return tweens_.ActiveCount() > 0 && !NeedsEveryFrame() &&
         std::isinf(tweens_.SecondsToNextEvent(scheduler_.TimeScale()));
}

double MainLoop::SecondsToNextEvent() const {
  double next = tweens_.SecondsToNextEvent(scheduler_.TimeScale());
  if (auto due = scheduler_.SecondsUntilNextDue()) next = std::min(next, *due);
  return next;
}

bool MainLoop::NeedsRedraw() const { return drawing_.Changed() || tweens_.ActiveCount() > 0; }

FrameStepper::FrameStepper(MainLoop& loop, ManualClock& clock, double frame_seconds)
    : loop_(loop), clock_(clock), frame_(frame_seconds > 0 ? frame_seconds : 1.0 / 60.0) {}

void FrameStepper::Frame() {
  clock_.Advance(frame_);
  loop_.Tick(frame_);
}

void FrameStepper::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

void FrameStepper::Advance(double seconds) {
  if (seconds <= 0) return;
  // Rounds up to whole frames: 0.06 s at 1/60 s is 3.6 frames, so 4 run. The epsilon keeps a
  // quotient a hair above 3 from adding a fourth.
  Frames(static_cast<int>(std::ceil(seconds / frame_ - kTimeEpsilon)));
}

bool FrameStepper::JumpToNextDue() {
  // Refuses to jump while anything needs frames, so false means the caller must step by itself.
  if (loop_.NeedsFrame()) return false;
  auto due = loop_.NextDueTime();
  if (!due) return false;
  double dt = *due - clock_.Now();
  if (dt <= frame_) {
    Frame();
    return true;
  }
  clock_.Advance(dt);
  loop_.Tick(dt);
  return true;
}

void FrameStepper::RunFor(double seconds, bool skip_idle) {
  const double end = clock_.Now() + seconds;
  while (clock_.Now() + kTimeEpsilon < end) {
    double left = end - clock_.Now();
    if (skip_idle && !loop_.NeedsFrame()) {
      auto due = loop_.NextDueTime();
      // With nothing due, the jump goes straight to the end; a timer due in 5 s with 2 s left also
      // gives a 2 s jump.
      double to = due ? std::min(*due, end) : end;
      double dt = to - clock_.Now();
      if (dt > frame_) {
        clock_.Advance(dt);
        loop_.Tick(dt);
        continue;
      }
    }
    if (left < frame_ - kTimeEpsilon) {  // a last partial frame lands exactly on the end
      clock_.Advance(left);
      loop_.Tick(left);
    } else {
      Frame();
    }
  }
}

void FrameStepper::StepToNextEvent(double until) {
  const double left = until - clock_.Now();
  if (left <= kTimeEpsilon) return;
  // Zero selects the plain frame below. Capping at the time left also handles an infinite wait,
  // when only endless tweens run.
  const double dt = loop_.NeedsEveryFrame() ? 0 : std::min(loop_.SecondsToNextEvent(), left);
  if (dt > kTimeEpsilon) {  // also closer than a frame: the event then falls at its own time
    clock_.Advance(dt);
    loop_.Tick(dt);
    return;
  }
  if (left < frame_ - kTimeEpsilon) {  // a last partial frame lands exactly on `until`
    clock_.Advance(left);
    loop_.Tick(left);
  } else {
    Frame();
  }
}

void FrameStepper::RunFor(double seconds, Skip skip) {
  if (skip != Skip::ToNextEvent) {
    RunFor(seconds, skip == Skip::Idle);
    return;
  }
  const double end = clock_.Now() + seconds;
  while (clock_.Now() + kTimeEpsilon < end) StepToNextEvent(end);
}

bool FrameStepper::RunUntil(const std::function<bool()>& done, double max_seconds, bool skip_idle) {
  return RunUntil(done, max_seconds, skip_idle ? Skip::Idle : Skip::None);
}

bool FrameStepper::RunUntil(const std::function<bool()>& done, double max_seconds, Skip skip) {
  const double end = clock_.Now() + max_seconds;
  // The condition is tested before each step, so nothing ticks if it already holds. The limit
  // governs when a step may start; a frame or idle jump can finish beyond it.
  while (!done() && clock_.Now() + kTimeEpsilon < end) {
    switch (skip) {
      case Skip::None:
        Frame();
        break;
      case Skip::Idle:
        if (!JumpToNextDue()) Frame();
        break;
      case Skip::ToNextEvent:
        StepToNextEvent(end);
        break;
    }
  }
  // Asked again so that a condition met by the last step counts even when time has run out.
  return done();
}

}  // namespace ludo::engine
