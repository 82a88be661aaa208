#pragma once
// One frame of the game, on the main thread:
//   1. fixed steps of 0.02 game seconds for the time accumulated (OnFixedUpdate),
//   2. the frame update (OnUpdate with the game delta, then every active node's Update with the
//      real delta: scrolling and carets keep their pace when the game is slowed),
//   3. due delayed calls and timers, then routines whose wait is over,
//   4. tweens (those made in steps 1 to 3 begin at the frame's time, or where their call fell due),
//   5. work posted from other threads (MainThreadQueue),
//   6. end of frame: destroyed nodes removed, a pending scene load performed.
// Input events are handed in between frames with HandleInput and go straight to the router.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/Clock.h"
#include "engine/DrawListBuilder.h"
#include "engine/InputRouter.h"
#include "engine/MainThreadQueue.h"
#include "engine/Redraw.h"
#include "engine/SceneManager.h"
#include "engine/Scheduler.h"
#include "engine/Stage.h"
#include "engine/Tween.h"

namespace ludo::engine {

inline constexpr double kFixedStep = 0.02;

class MainLoop {
 public:
  explicit MainLoop(Clock& clock);
  ~MainLoop();
  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  Clock& clock() const { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  Tweens& tweens() { return tweens_; }
  MainThreadQueue& queue() { return queue_; }
  Stage& stage() { return stage_; }
  InputRouter& input() { return input_; }
  SceneManager& scenes() { return scenes_; }
  DrawListBuilder& drawing() { return drawing_; }

  // Runs one frame for the real time passed since the previous Tick (read from the clock).
  void Tick();
  // Runs one frame of `real_dt` seconds (the clock is not read).
  void Tick(double real_dt);
  bool HandleInput(const InputEvent& event) { return input_.Handle(event); }

  // Game time scale (tweens, delayed calls, fixed steps); 1 is normal speed.
  void SetTimeScale(double scale) { scheduler_.SetTimeScale(scale); }
  double TimeScale() const { return scheduler_.TimeScale(); }
  uint64_t FrameCount() const { return scheduler_.Frame(); }

  // Something wants every frame: a tween, a routine waiting for a frame or condition, posted
  // work or a pending scene load. Frame handlers do not count: when idle stretches are skipped
  // they get the whole stretch as one delta (and every fixed step in it).
  bool NeedsFrame() const;
  // Clock time at which the next timed event (delayed call, timer, timed wait) falls due.
  std::optional<double> NextDueTime() const;
  // Like NeedsFrame, but tweens do not count: only what cannot say when it next acts.
  bool NeedsEveryFrame() const;
  // Real seconds until the next event: a timed one, or a tween callback (start, completion, a
  // sequence's callbacks). Endless loops never count; infinity when nothing is coming.
  double SecondsToNextEvent() const;
  // Only endless loops move the picture (a pulse, a swinging hand while the game waits for a
  // tap): nothing is due to finish, so the desktop may show such motion at a calmer rate.
  bool OnlyEndlessMotion() const;

  // True when the picture would differ from the one drawn last (changes, or animation running).
  bool NeedsRedraw() const;
  // Builds the stage's draw list and clears the redraw flag.
  void BuildDrawList(DrawList& out) { drawing_.Build(stage_, out); }

  // Handlers that want every frame (the desktop loop then never idles while any is attached).
  Event<double> OnUpdate;       // game delta
  Event<double> OnFixedUpdate;  // kFixedStep

 private:
  Clock& clock_;
  double last_now_;
  double fixed_accumulator_ = 0;
  Scheduler scheduler_;
  Tweens tweens_;
  MainThreadQueue queue_;
  Stage stage_;
  InputRouter input_;
  SceneManager scenes_;
  DrawListBuilder drawing_;
};

// Drives a MainLoop on a ManualClock in whole frames, for tests, headless runs and simulations:
//   FrameStepper run(loop, clock);
//   run.Advance(0.35);          // 21 frames of 1/60 s
//   run.RunFor(30, true);       // 30 s, skipping idle stretches straight to the next due event
//   run.RunUntil(over, 20000, Skip::ToNextEvent);  // from event to event, for simulations
// How a stepper moves the clock: every frame; over idle stretches (nothing animates) to the
// next due event; or, fast-forwarding, from one event to the next even while tweens animate
// (tweens in flight are shown only where the clock lands; their callbacks fire on time).
enum class Skip : uint8_t { None, Idle, ToNextEvent };

class FrameStepper {
 public:
  FrameStepper(MainLoop& loop, ManualClock& clock, double frame_seconds = 1.0 / 60.0);

  void Frame();
  // Runs the number of whole frames that covers `seconds` (0.35 s at 60 Hz: 21 frames).
  void Advance(double seconds);
  void Frames(int count);
  // When nothing needs a frame, moves the clock straight to the next due event and runs one
  // frame there. Returns false (and does nothing) if frames are needed or nothing is due.
  bool JumpToNextDue();
  // Moves the clock straight to the next event (or `until`, if sooner) and runs one frame there;
  // a plain frame when the next event is less than a frame away or something needs every frame.
  void StepToNextEvent(double until);
  // Runs for `seconds` of clock time; with `skip_idle` idle stretches are jumped over.
  void RunFor(double seconds, bool skip_idle);
  void RunFor(double seconds, Skip skip);
  // Runs frames (jumping idle stretches) until `done` holds or `max_seconds` pass. Returns `done()`.
  bool RunUntil(const std::function<bool()>& done, double max_seconds, bool skip_idle = true);
  bool RunUntil(const std::function<bool()>& done, double max_seconds, Skip skip);

  double FrameSeconds() const { return frame_; }

 private:
  MainLoop& loop_;
  ManualClock& clock_;
  double frame_;
};

}  // namespace ludo::engine
