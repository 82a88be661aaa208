#pragma once
// Tweens: values animated over exact durations of (virtual) time.
//
//   tweens.Scale(*panel, 1.0f, 0.35).SetEase(Ease::OutBack).OnComplete([this] { ... });
//   auto seq = tweens.NewSequence();
//   seq->Append(tweens.Scale(*panel, 1.05f, 0.175).SetEase(Ease::InBack))
//       .Append(tweens.Scale(*panel, 0.5f, 0.175))
//       .AppendCallback([this] { Close(); });
//
// A tween captures its start value when it starts (after its delay, or when its sequence
// reaches it) and ends on the exact end value. Tweens on a node end by themselves when the node
// is destroyed. A tween begins at the moment of the code that made it: one made during a frame
// (before the tweens advance) begins at that frame's time, or, made by a delayed call or a
// routine's timed wait, where that fell due, and shows its start there; one made between frames
// or in a tween callback begins at the last frame's time and first moves in the next frame.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Ease.h"

namespace ludo::engine {

class Node;
class Image;
class Scheduler;
class Tween;
using TweenPtr = std::shared_ptr<Tween>;

enum class LoopType : uint8_t { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  Tween& SetEase(Ease ease);
  Tween& SetDelay(double seconds);
  // `count` plays in total; -1 repeats for ever. Yoyo plays every other loop backwards.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Runs on real time, unaffected by the time scale.
  Tween& SetUnscaled(bool unscaled = true);
  Tween& SetTarget(const Node* target);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);  // after completion or kill, once

  // Stops it; with `complete` it first jumps to its end (firing OnComplete).
  void Kill(bool complete = false);
  // Jumps to the end and completes (endless loops end at the end of the current loop).
  void Complete();
  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }

  bool IsActive() const { return !killed_; }
  bool IsComplete() const { return completed_; }
  bool IsPlaying() const { return !killed_ && !paused_ && !completed_; }
  double Duration() const { return duration_; }  // one loop, without the delay
  double Elapsed() const { return elapsed_; }    // since the delay ended, all loops
  int CompletedLoops() const;
  const Node* Target() const { return target_; }
  bool Unscaled() const { return unscaled_; }
  TweenPtr Ptr() { return shared_from_this(); }

  // Moves the tween on by `dt`; returns false once it is finished (completed or killed).
  bool Advance(double dt);
  // True if this tween (or for a sequence, any part of it) animates `target`.
  virtual bool Targets(const Node* target) const { return target_ == target; }
  // Whether the animated object is gone, which ends the tween silently.
  virtual bool TargetLost() const { return false; }
  // Seconds (on this tween's own time) until its next callback can fire: its start after the
  // delay (with an OnStart handler), its completion, a sequence's callbacks and parts. Endless
  // loops have none (infinity); 0 means it wants the next frame (it cannot be told, or something
  // fires on its first advance).
  double SecondsToNextEvent() const;

 protected:
  explicit Tween(double duration) : duration_(duration < 0 ? 0 : duration) {}
  // Captures start values.
  virtual void Begin() {}
  // Applies eased progress (0..1 of one loop, may overshoot for back and elastic eases).
  virtual void Apply(float eased) = 0;
  // Shows the tween at `elapsed` seconds after its delay, loops and yoyo included.
  void Render(double elapsed);
  // One loop's worth plus the delay; endless loops count one loop.
  double Span() const;
  double Total() const;  // all loops, without the delay (infinite for endless)
  // Collects the moments at which callbacks fire, as seconds on the top-level tween's own time.
  // `now`: where the top-level tween is, and whether it has had its first advance; `next`:
  // seconds to the first moment after now; `on_first_advance`: one falls due at that advance.
  struct EventScan {
    double now;
    bool started;
    double next = std::numeric_limits<double>::infinity();
    bool on_first_advance = false;
    void Add(double at);
  };
  // Passes the moments its callbacks fire, measured from `offset` (where its delay begins), to
  // `scan`. Inside a sequence an endless part plays one loop, and a part's completion counts only
  // with a handler. Returns false when they cannot be told.
  virtual bool EventTimes(double offset, bool nested, EventScan& scan) const;
  Ease ease_ = Ease::OutQuad;
  double duration_;
  friend class Sequence;
  friend class Tweens;

 private:
  void EnsureStarted();
  void Finish();
  double delay_ = 0;
  double delay_elapsed_ = 0;
  double elapsed_ = 0;
  int loops_ = 1;
  LoopType loop_type_ = LoopType::Restart;
  bool unscaled_ = false;
  bool started_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool paused_ = false;
  bool nested_ = false;  // played by a sequence, no longer by the Tweens that made it
  const Node* target_ = nullptr;
  std::function<void()> on_start_, on_update_, on_complete_, on_kill_;
};

// Tweens placed on a timeline: appended one after another, joined to run with the previous
// one, inserted at a time, with intervals and callbacks. The sequence's loops and ease apply to
// the whole timeline (its ease is linear unless set).
class Sequence final : public Tween {
 public:
  Sequence();
  Sequence& Append(Tween& tween);
  Sequence& Append(const TweenPtr& tween) { return Append(*tween); }
  Sequence& Join(Tween& tween);
  Sequence& Join(const TweenPtr& tween) { return Join(*tween); }
  Sequence& Insert(double at, Tween& tween);
  Sequence& AppendInterval(double seconds);
  Sequence& PrependInterval(double seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(double at, std::function<void()> fn);

  bool Targets(const Node* target) const override;

 protected:
  void Apply(float eased) override;
  bool EventTimes(double offset, bool nested, EventScan& scan) const override;

 private:
  struct Item {
    double at;
    TweenPtr tween;              // or
    std::function<void()> call;  // a callback at `at`
  };
  void Place(double at, Tween& tween);
  // Shows the timeline at `position`; moving forward fires the callbacks and completions passed.
  void Seek(double position);
  std::vector<Item> items_;
  double last_start_ = 0;
  double previous_ = -1;
};
using SequencePtr = std::shared_ptr<Sequence>;

// Owns the running tweens; the main loop advances it every frame.
class Tweens {
 public:
  Tweens();

  // Anchored position; x or y alone.
  Tween& Move(Node& node, Vec2 to, double duration);
  Tween& MoveX(Node& node, float to, double duration);
  Tween& MoveY(Node& node, float to, double duration);
  Tween& Scale(Node& node, Vec2 to, double duration);
  Tween& Scale(Node& node, float to, double duration) { return Scale(node, Vec2{to, to}, duration); }
  Tween& Rotate(Node& node, float degrees, double duration);
  // The node's (group) opacity.
  Tween& Fade(Node& node, float to, double duration);
  Tween& Tint(Image& image, Color to, double duration);
  Tween& FillAmount(Image& image, float to, double duration);
  Tween& Size(Node& node, Vec2 to, double duration);
  // Shakes around the start value and returns to it. `vibrato`: shakes per second; `randomness`:
  // 0..180 degrees of deviation from reversing direction; with `fade_out` the strength decays.
  Tween& ShakePosition(Node& node, double duration, Vec2 strength, int vibrato = 10, float randomness = 90,
                       bool fade_out = true);
  Tween& ShakeRotation(Node& node, double duration, float strength, int vibrato = 10, float randomness = 90,
                       bool fade_out = true);
  Tween& ShakeScale(Node& node, double duration, Vec2 strength, int vibrato = 10, float randomness = 90,
                    bool fade_out = true);
  // Any value, through a getter and a setter.
  Tween& To(std::function<float()> get, std::function<void(float)> set, float to, double duration);
  Tween& To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, double duration);
  // A timer that does nothing but last (for OnComplete or inside sequences).
  Tween& Delay(double duration);
  SequencePtr NewSequence();

  // Stops every tween on `target` (with `complete`: jumps them to their end first). Returns how many.
  int Kill(const Node* target, bool complete = false);
  void KillAll(bool complete = false);
  bool IsTweening(const Node* target) const;
  size_t ActiveCount() const;
  // Real seconds until the next tween callback can fire at game time scale `time_scale`
  // (infinity when only endless loops run; 0 when a tween wants every frame).
  double SecondsToNextEvent(double time_scale) const;

  // Random draws for shakes come from here; tests fix the seed.
  void SetSeed(uint32_t seed) { random_.seed(seed); }

  // A frame of the main loop begins: tweens made from now until the tweens advance belong to
  // this frame's time. Those made while `scheduler` runs a late call begin where it fell due.
  void BeginFrame(const Scheduler* scheduler = nullptr) {
    fresh_from_ = added_.size();
    fresh_lags_.clear();
    scheduler_ = scheduler;
  }
  // Moves every tween on; those made since BeginFrame only by the time since they began.
  void Advance(double dt, double unscaled_dt);

 private:
  struct Lag {
    double game, real;
  };
  Tween& Add(TweenPtr&& tween);

  std::vector<TweenPtr> running_;
  std::vector<TweenPtr> added_;
  std::vector<Lag> fresh_lags_;  // for added_[fresh_from_...]
  std::mt19937 random_;
  size_t fresh_from_ = std::numeric_limits<size_t>::max();
  const Scheduler* scheduler_ = nullptr;
};

}  // namespace ludo::engine
