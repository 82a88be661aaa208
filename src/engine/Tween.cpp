/*
 * Animates values over time and runs timelines built from such animations. A new tween waits in
 * added_ until Tweens::Advance moves it to running_, then steps through its delay, its start, a
 * Render per advance and its finish. Render turns elapsed time into an eased fraction and hands it
 * to Apply, which the leaf tweens use to set a value. A Sequence uses the same fraction to seek
 * along its timeline and renders its children itself, so Tweens skips tweens marked nested.
 * SecondsToNextEvent follows the same timing rules to tell how long nothing but values will
 * change.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Clock.h"
#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Redraw.h"
#include "engine/Scheduler.h"

namespace ludo::engine {

// ---------------------------------------------------------------- Tween

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}
Tween& Tween::SetDelay(double seconds) {
  delay_ = std::max(0.0, seconds);
  return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
  // Any negative count means endless and is stored as -1; zero plays once.
  loops_ = count < 0 ? -1 : std::max(1, count);
  loop_type_ = type;
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  unscaled_ = unscaled;
  return *this;
}
Tween& Tween::SetTarget(const Node* target) {
  target_ = target;
  return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
  on_start_ = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  on_update_ = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  on_complete_ = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  on_kill_ = std::move(fn);
  return *this;
}

double Tween::Total() const {
  return loops_ < 0 ? std::numeric_limits<double>::infinity() : duration_ * loops_;
}

// The room a tween takes in a sequence. A delay of 0.5 and three loops of 1 s give 3.5; an endless
// tween counts as one loop, here 1.5, so that the sequence keeps a finite length.
double Tween::Span() const { return delay_ + (loops_ < 0 ? duration_ : Total()); }

int Tween::CompletedLoops() const {
  // Without a length there is nothing to divide by, so the loops count as done once the tween has
  // completed.
  if (duration_ <= 0) return completed_ ? std::max(1, loops_) : 0;
  return static_cast<int>(std::floor((elapsed_ + kTimeEpsilon) / duration_));
}

// Sorts one event time against `now`: a later one may become the nearest, and one due right now
// matters only if the tween has not started, because a started tween has already dealt with it.
// Earlier times are ignored.
void Tween::EventScan::Add(double at) {
  if (at > now + kTimeEpsilon) {
    next = std::min(next, at - now);
  } else if (!started && at + kTimeEpsilon >= now) {
    on_first_advance = true;
  }
}

// Adds the times of this tween's start and end, measured on the outermost tween's clock; `offset`
// is where this tween's own delay begins. A false result, which the Sequence override can give,
// means the times cannot be listed.
bool Tween::EventTimes(double offset, bool nested, EventScan& scan) const {
  if (on_start_) scan.Add(offset + delay_);  // without a handler, starting only reads values
  // The end of a tween of its own changes what is running even without a handler; a part of a
  // sequence ending silently changes nothing anyone can see between frames.
  if (nested && !on_complete_) return true;
  if (loops_ > 0) {
    scan.Add(offset + delay_ + Total());
  } else if (nested) {
    // An endless child ends after one loop, the same length Span gives it in the sequence.
    scan.Add(offset + delay_ + duration_);
  }
  return true;
}

// Infinity means no event is coming, and 0 means the tween needs the very next frame. With a delay
// of 0.5, of which 0.2 has passed, and a duration of 1, the end lies at 1.5 and the answer without
// a start handler is 1.3.
double Tween::SecondsToNextEvent() const {
  constexpr double kNone = std::numeric_limits<double>::infinity();
  if (killed_ || completed_ || paused_) return kNone;
  if (TargetLost()) return 0;  // it ends (and calls OnKill) on its next advance
  EventScan scan{delay_elapsed_ + (started_ ? elapsed_ : 0), started_};
  // Events that cannot be listed make the tween ask for every frame.
  if (!EventTimes(0, false, scan)) return 0;
  // Due on its very first advance, which then comes a frame later.
  if (scan.on_first_advance) return 0;
  return scan.next;
}

void Tween::EnsureStarted() {
  if (started_) return;
  // Set before the handler runs, so a handler that calls Complete does not begin the tween a
  // second time. Begin waits until the delay is over so that the start value is the one current at
  // that moment, not at creation.
  started_ = true;
  Begin();
  if (on_start_) on_start_();
}

// Shows the state at `elapsed` seconds after the delay. For three yoyo loops of 1 s, 1.25 falls in
// loop 1 at 0.25 and is mirrored to 0.75, while 3.0 is taken as the end of loop 2 and gives 1. A
// tween without duration goes straight to its end value.
void Tween::Render(double elapsed) {
  double total = Total();
  elapsed = std::clamp(elapsed, 0.0, total);
  int loop = 0;
  double local = elapsed;
  if (duration_ > 0 && loops_ == 1) {
    // One loop (most tweens): no loop to find, and a time within the tolerance of an end is that end.
    if (local + kTimeEpsilon >= duration_) {
      local = duration_;
    } else if (local < kTimeEpsilon) {
      local = 0;
    }
  } else if (duration_ > 0) {
    loop = static_cast<int>(std::floor((elapsed + kTimeEpsilon) / duration_));
    local = elapsed - loop * duration_;
    if (local < kTimeEpsilon) local = 0;
    // The very end of a finite run is the end of its last loop, not the start of another.
    if (loops_ > 0 && loop >= loops_) {
      loop = loops_ - 1;
      local = duration_;
    }
  }
  double t = duration_ > 0 ? std::clamp(local / duration_, 0.0, 1.0) : 1.0;
  // Mirrored before easing, so the way back retraces the same curve in reverse.
  if (loop_type_ == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
  Apply(EaseValue(ease_, static_cast<float>(t)));
  MarkRedraw();
}

// Returns whether the tween still wants to be advanced. A paused tween does, but neither its delay
// nor its time moves on.
bool Tween::Advance(double dt) {
  if (killed_ || completed_) return false;
  if (paused_) return true;
  if (TargetLost()) {
    Kill(false);
    return false;
  }
  if (delay_elapsed_ < delay_) {
    delay_elapsed_ += dt;
    if (delay_elapsed_ + kTimeEpsilon < delay_) return true;
    // What is left of the step after the delay goes into the animation: with a delay of 0.5, 0.4
    // already waited and a step of 0.25, the tween starts and moves on by 0.15. Dropping it would
    // make chained animations drift with the frame rate.
    dt = delay_elapsed_ - delay_;
    // Cut back to the exact delay because SecondsToNextEvent adds this to elapsed_ to find the
    // current time.
    delay_elapsed_ = delay_;
  }
  EnsureStarted();
  elapsed_ += dt;
  if (elapsed_ + kTimeEpsilon >= Total()) {
    // Snapped to the exact end so that the last value is the target itself, whatever the step.
    // Endless tweens have an infinite total and do not get here.
    elapsed_ = Total();
    Render(elapsed_);
    if (on_update_) on_update_();
    Finish();
    return false;
  }
  Render(elapsed_);
  if (on_update_) on_update_();
  // The update handler may have killed the tween.
  return !killed_;
}

// Runs OnComplete and then OnKill, once each. completed_ is set first so that a handler calling
// Complete does nothing, and `keep` holds the tween in case a handler drops the last reference to
// it.
void Tween::Finish() {
  if (completed_ || killed_) return;
  completed_ = true;
  auto keep = shared_from_this();
  if (on_complete_) on_complete_();
  killed_ = true;
  // Emptied before it is called: if the completion handler already killed the tween, there is
  // nothing left to call a second time.
  if (on_kill_) std::exchange(on_kill_, {})();
}

// Jumps to the end even during the delay or while paused, starting the tween first if needed.
// Update handlers are not called. A tween whose node is gone is killed instead, without
// OnComplete.
void Tween::Complete() {
  if (killed_ || completed_) return;
  if (TargetLost()) {
    Kill(false);
    return;
  }
  EnsureStarted();
  if (loops_ < 0) {
    // With a duration of 2 and 5 s elapsed, the loop in progress is number 2 and ends at 6.
    double end_of_loop = duration_ > 0 ? (std::floor(elapsed_ / duration_) + 1) * duration_ : 0;
    // Endless: stop at the end of this loop; a yoyo's odd loop ends at its start.
    int loop = duration_ > 0 ? static_cast<int>(std::floor(elapsed_ / duration_)) : 0;
    bool backwards = loop_type_ == LoopType::Yoyo && loop % 2 == 1;
    elapsed_ = end_of_loop;
    // Applied directly, since Render would take the time at this boundary for the start of the
    // next loop.
    Apply(EaseValue(ease_, backwards ? 0.0f : 1.0f));
    MarkRedraw();
  } else {
    elapsed_ = Total();
    Render(elapsed_);
  }
  Finish();
}

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete) {
    // OnKill still runs on this path, from Finish.
    Complete();
    return;
  }
  killed_ = true;
  auto keep = shared_from_this();
  if (on_kill_) std::exchange(on_kill_, {})();
}

// ---------------------------------------------------------------- Sequence

Sequence::Sequence() : Tween(0) { ease_ = Ease::Linear; }

// Takes the tween over: from here on the sequence drives it and holds a reference, and Tweens
// drops its own. The length is read now, so delay, duration and loops of a child must be set
// before it is placed. Items keep the order they were added in, which is also the order Seek plays
// them in.
void Sequence::Place(double at, Tween& tween) {
  tween.nested_ = true;
  items_.push_back(Item{at, tween.Ptr(), {}});
  duration_ = std::max(duration_, at + tween.Span());
}

Sequence& Sequence::Append(Tween& tween) {
  // Remembered before Place extends the duration, for a following Join. Appending A (1 s) and B
  // (0.5 s) and joining C (2 s) puts A at 0 and both B and C at 1, for a length of 3.
  last_start_ = duration_;
  Place(duration_, tween);
  return *this;
}

Sequence& Sequence::Join(Tween& tween) {
  Place(last_start_, tween);
  return *this;
}

Sequence& Sequence::Insert(double at, Tween& tween) {
  Place(std::max(0.0, at), tween);
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  // A tween joined after an interval starts together with the interval.
  last_start_ = duration_;
  duration_ += std::max(0.0, seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(double seconds) {
  seconds = std::max(0.0, seconds);
  // Everything already placed moves back by the same amount, including the start that Join uses.
  for (auto& item : items_) item.at += seconds;
  duration_ += seconds;
  last_start_ += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // A callback takes no time and leaves the start used by Join alone.
  items_.push_back(Item{duration_, nullptr, std::move(fn)});
  return *this;
}

Sequence& Sequence::InsertCallback(double at, std::function<void()> fn) {
  // The length stays as it is, so a time beyond the end needs later additions to stretch the
  // timeline that far.
  items_.push_back(Item{std::max(0.0, at), nullptr, std::move(fn)});
  return *this;
}

// A sequence also counts as animating the nodes of its children, so killing the tweens of one such
// node ends the whole sequence.
bool Sequence::Targets(const Node* target) const {
  if (Tween::Targets(target)) return true;
  return std::any_of(items_.begin(), items_.end(),
                     [&](const Item& item) { return item.tween && item.tween->Targets(target); });
}

// Lists the sequence's own events and then those of its items for each loop. With two loops of 2
// s, a callback at 0.5 is added at 0.5 and 2.5. An eased, endless, mirrored or very long run
// returns false, and the caller then asks for every frame.
bool Sequence::EventTimes(double offset, bool nested, EventScan& scan) const {
  Tween::EventTimes(offset, nested, scan);
  if (items_.empty()) return true;
  // Only a linear timeline played forwards maps time straight onto its callbacks.
  const int loops = loops_ < 0 ? (nested ? 1 : -1) : loops_;
  constexpr int kMostLoopsListed = 64;
  if (ease_ != Ease::Linear || loops < 0 || loops > kMostLoopsListed) return false;
  if (loop_type_ == LoopType::Yoyo && loops > 1) return false;
  for (int k = 0; k < loops; ++k) {
    const double base = offset + delay_ + k * duration_;
    for (const Item& item : items_) {
      if (!item.tween) {
        scan.Add(base + item.at);
      } else if (!item.tween->EventTimes(base + item.at, true, scan)) {
        return false;
      }
    }
  }
  return true;
}

void Sequence::Apply(float eased) { Seek(static_cast<double>(eased) * duration_); }

// Moves the timeline to `position`, running the callbacks passed on the way and rendering the
// children reached. previous_ is the last position, or -1 when the timeline has yet to play from
// its start.
void Sequence::Seek(double position) {
  // A restart loop wrapped around: play the old loop to its end, then start the timeline over.
  if (previous_ >= 0 && position + kTimeEpsilon < previous_ && loop_type_ == LoopType::Restart) {
    // With a length of 2, going from 1.8 to 0.1 first seeks to 2, so a callback at 1.9 is not
    // lost. Resetting to -1 then lets callbacks at the start of the new loop run again.
    if (previous_ + kTimeEpsilon < duration_) Seek(duration_);
    previous_ = -1;
  }
  // Backwards (the return half of a yoyo) only shows values; callbacks fire going forward.
  const bool forward = previous_ < 0 || position + kTimeEpsilon >= previous_;
  const double from = previous_;
  previous_ = position;
  // Items in start order so that later tweens of the same property win.
  for (size_t i = 0; i < items_.size(); ++i) {
    Item& item = items_[i];
    bool reached = position + kTimeEpsilon >= item.at;
    if (!reached) continue;
    if (!item.tween) {
      // Runs when the item lies after the old position and not after the new one. A callback at
      // 0.5 runs on the step from 0.4 to 0.6 and not on the next; on a first pass one at 0 runs
      // too.
      if (forward && (from < 0 || from + kTimeEpsilon < item.at)) item.call();
      continue;
    }
    const bool passed_now = forward && (from < 0 || from + kTimeEpsilon < item.at + item.tween->Span());
    Tween& child = *item.tween;
    // A child killed by itself stays out of the timeline, while one that was completed is still
    // shown, as later loops need it.
    if (child.killed_ && !child.completed_) continue;
    double local = position - item.at - child.delay_;
    if (local < -kTimeEpsilon) continue;  // still in its own delay
    if (child.TargetLost()) continue;
    // Begin runs once per child, so later loops start from the values read in the first one.
    child.EnsureStarted();
    double child_total = child.loops_ < 0 ? child.duration_ : child.Total();
    // A child past its end is rendered at that end on every seek. It holds its final value there,
    // and a yoyo can bring it back.
    double e = std::clamp(local, 0.0, child_total);
    child.elapsed_ = e;
    child.Render(e);
    if (child.on_update_) child.on_update_();
    // Called here because Finish is not run for children: they stay unfinished so that the next
    // loop can play them, and this handler runs again in each restarted loop.
    if (passed_now && e + kTimeEpsilon >= child_total && child.on_complete_) child.on_complete_();
  }
}

// ---------------------------------------------------------------- leaf tweens

namespace {

// A node the tween animates: when it is destroyed the tween ends without touching it.
class NodeBound : public Tween {
 protected:
  // The node may be null for tweens that work through functions alone. An empty weak pointer also
  // reads as expired, so bound_ tells "no node" from "node gone".
  NodeBound(Node* node, double duration)
      : Tween(duration), node_(node ? node->weak_from_this() : std::weak_ptr<Node>{}) {
    bound_ = node != nullptr;
    raw_ = node;
    SetTarget(node);
  }
  // Checked on every advance: `expired` reads the count without taking a reference, and while
  // the node is not expired the plain pointer is good (everything here runs on the main thread).
  bool TargetLost() const override {
    if (!bound_) return false;
    return node_.expired() || raw_->IsDestroyed();
  }

 private:
  std::weak_ptr<Node> node_;
  const Node* raw_ = nullptr;
  bool bound_ = false;
};

template <typename V>
class ValueTween final : public NodeBound {
 public:
  ValueTween(Node* node, std::function<V()> get, std::function<void(V)> set, V to, double duration)
      : NodeBound(node, duration), get_(std::move(get)), set_(std::move(set)), from_{}, to_(to) {}

 protected:
  void Begin() override { from_ = get_(); }
  void Apply(float eased) override { set_(Lerp(from_, to_, eased)); }

 private:
  std::function<V()> get_;
  std::function<void(V)> set_;
  V from_, to_;
};

// Moves through random points around the start value and back to it.
class ShakeTween final : public NodeBound {
 public:
  ShakeTween(Node* node, std::function<Vec2()> get, std::function<void(Vec2)> set, double duration,
             std::vector<Vec2> points)
      : NodeBound(node, duration), get_(std::move(get)), set_(std::move(set)), points_(std::move(points)) {
    ease_ = Ease::Linear;
  }

 protected:
  void Begin() override { base_ = get_(); }
  // The points are offsets from the value read at the start. With five points, 0.6 gives 2.4,
  // which is 0.4 of the way from point 2 to point 3. At 1 the index is held to the last pair, so
  // the final point is reached without reading past it; this needs at least two points.
  void Apply(float eased) override {
    float at = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(points_.size() - 1);
    size_t i = std::min(static_cast<size_t>(at), points_.size() - 2);
    set_(base_ + Lerp(points_[i], points_[i + 1], at - static_cast<float>(i)));
  }

 private:
  std::function<Vec2()> get_;
  std::function<void(Vec2)> set_;
  std::vector<Vec2> points_;
  Vec2 base_;
};

// Changes nothing itself; it serves through its length and its handlers.
class DelayTween final : public Tween {
 public:
  explicit DelayTween(double duration) : Tween(duration) { ease_ = Ease::Linear; }

 protected:
  void Apply(float) override {}
};

// Makes the offsets for a shake, zero at both ends so that it starts and stops at the node's own
// value. `vibrato` counts swings per second: 10 over 0.5 s gives a count of 5, thus four random
// points between the zeros. With fade_out their strength falls from 1 to 0.4 in steps of 0.2. At
// least three points result, which ShakeTween relies on.
std::vector<Vec2> ShakePoints(std::mt19937& random, double duration, Vec2 strength, int vibrato,
                              float randomness, bool fade_out) {
  int count = std::max(2, static_cast<int>(std::lround(std::max(1, vibrato) * duration)));
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  std::uniform_real_distribution<float> full(0, 360);
  std::uniform_real_distribution<float> deviation(-randomness, randomness);
  std::vector<Vec2> points;
  points.push_back({0, 0});
  float angle = full(random);
  for (int k = 1; k < count; ++k) {
    float power = fade_out ? 1 - static_cast<float>(k - 1) / static_cast<float>(count) : 1;
    float rad = angle * 0.017453292519943295f;
    points.push_back({std::cos(rad) * strength.x * power, std::sin(rad) * strength.y * power});
    // A randomness of 0 turns exactly around, and 90 gives a turn between 90 and 270 degrees.
    angle += 180 + deviation(random);  // roughly back the other way
  }
  points.push_back({0, 0});
  return points;
}

}  // namespace

// ---------------------------------------------------------------- Tweens

Tweens::Tweens() : random_(0x5eed) {}

Tween& Tweens::Add(TweenPtr&& tween) {
  Tween& added = *tween;
  added_.push_back(std::move(tween));
  // From index fresh_from_ on, each added tween gets one lag entry, in the same order. Advance
  // pairs the two by position, so no such tween may go without its entry.
  if (fresh_from_ < added_.size()) {
    const Scheduler::Lateness late = scheduler_ ? scheduler_->Late() : Scheduler::Lateness{};
    fresh_lags_.push_back({late.game, late.real});
  }
  return added;
}

Tween& Tweens::Move(Node& node, Vec2 to, double duration) {
  Node* n = &node;
  return Add(std::make_shared<ValueTween<Vec2>>(
      n, [n] { return n->AnchoredPosition(); }, [n](Vec2 v) { n->SetAnchoredPosition(v); }, to, duration));
}

Tween& Tweens::MoveX(Node& node, float to, double duration) {
  Node* n = &node;
  return Add(std::make_shared<ValueTween<float>>(
      n, [n] { return n->AnchoredPosition().x; },
      [n](float x) {
        // The other axis is read anew at each step, so MoveX and MoveY can run on one node
        // together.
        n->SetAnchoredPosition({x, n->AnchoredPosition().y});
      },
      to, duration));
}

Tween& Tweens::MoveY(Node& node, float to, double duration) {
  Node* n = &node;
  return Add(std::make_shared<ValueTween<float>>(
      n, [n] { return n->AnchoredPosition().y; },
      [n](float y) {
        n->SetAnchoredPosition({n->AnchoredPosition().x, y});
      },
      to, duration));
}

Tween& Tweens::Scale(Node& node, Vec2 to, double duration) {
  Node* n = &node;
  return Add(std::make_shared<ValueTween<Vec2>>(
      n, [n] { return n->Scale(); }, [n](Vec2 v) { n->SetScale(v); }, to, duration));
}

Tween& Tweens::Rotate(Node& node, float degrees, double duration) {
  Node* n = &node;
  return Add(std::make_shared<ValueTween<float>>(
      n, [n] { return n->Rotation(); }, [n](float r) { n->SetRotation(r); }, degrees, duration));
}

Tween& Tweens::Fade(Node& node, float to, double duration) {
  Node* n = &node;
  return Add(std::make_shared<ValueTween<float>>(
      n, [n] { return n->Opacity(); }, [n](float a) { n->SetOpacity(a); }, to, duration));
}

Tween& Tweens::Tint(Image& image, Color to, double duration) {
  Image* n = &image;
  return Add(std::make_shared<ValueTween<Color>>(
      n, [n] { return n->Tint(); }, [n](Color c) { n->SetTint(c); }, to, duration));
}

Tween& Tweens::FillAmount(Image& image, float to, double duration) {
  Image* n = &image;
  return Add(std::make_shared<ValueTween<float>>(
      n, [n] { return n->FillAmount(); }, [n](float f) { n->SetFillAmount(f); }, to, duration));
}

Tween& Tweens::Size(Node& node, Vec2 to, double duration) {
  Node* n = &node;
  return Add(std::make_shared<ValueTween<Vec2>>(
      n, [n] { return n->SizeDelta(); }, [n](Vec2 v) { n->SetSizeDelta(v); }, to, duration));
}

Tween& Tweens::ShakePosition(Node& node, double duration, Vec2 strength, int vibrato, float randomness,
                             bool fade_out) {
  Node* n = &node;
  return Add(std::make_shared<ShakeTween>(
      n, [n] { return n->AnchoredPosition(); }, [n](Vec2 v) { n->SetAnchoredPosition(v); }, duration,
      ShakePoints(random_, duration, strength, vibrato, randomness, fade_out)));
}

Tween& Tweens::ShakeRotation(Node& node, double duration, float strength, int vibrato, float randomness,
                             bool fade_out) {
  Node* n = &node;
  return Add(std::make_shared<ShakeTween>(
      n,
      [n] {
        // The angle travels in x; y is unused, so the swing is the x part of each point.
        return Vec2{n->Rotation(), 0};
      },
      [n](Vec2 v) { n->SetRotation(v.x); }, duration,
      ShakePoints(random_, duration, {strength, strength}, vibrato, randomness, fade_out)));
}

Tween& Tweens::ShakeScale(Node& node, double duration, Vec2 strength, int vibrato, float randomness,
                          bool fade_out) {
  Node* n = &node;
  return Add(std::make_shared<ShakeTween>(
      n, [n] { return n->Scale(); }, [n](Vec2 v) { n->SetScale(v); }, duration,
      ShakePoints(random_, duration, strength, vibrato, randomness, fade_out)));
}

// Tied to no node: it does not end when one is destroyed, even after SetTarget. What the two
// functions use must stay valid until the tween has ended.
Tween& Tweens::To(std::function<float()> get, std::function<void(float)> set, float to, double duration) {
  return Add(std::make_shared<ValueTween<float>>(nullptr, std::move(get), std::move(set), to, duration));
}

Tween& Tweens::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to, double duration) {
  return Add(std::make_shared<ValueTween<Vec2>>(nullptr, std::move(get), std::move(set), to, duration));
}

Tween& Tweens::Delay(double duration) { return Add(std::make_shared<DelayTween>(duration)); }

SequencePtr Tweens::NewSequence() {
  auto sequence = std::make_shared<Sequence>();
  Add(sequence);
  return sequence;
}

// Kill handlers may add tweens (not visited here: they are not among those asked to end) but
// nothing leaves either list outside Advance, so indices stay good while the lists grow.
int Tweens::Kill(const Node* target, bool complete) {
  if (!target) return 0;  // tweens without a target are not "all tweens"
  int count = 0;
  for (auto* list : {&running_, &added_}) {
    const size_t size = list->size();
    for (size_t i = 0; i < size; ++i) {
      // Refers to the tween and not to its slot in the list, since a handler that adds tweens can
      // make the list reallocate.
      Tween& tween = *(*list)[i];
      if (!tween.nested_ && tween.IsActive() && tween.Targets(target)) {
        tween.Kill(complete);
        ++count;
      }
    }
  }
  return count;
}

void Tweens::KillAll(bool complete) {
  for (auto* list : {&running_, &added_}) {
    const size_t size = list->size();
    for (size_t i = 0; i < size; ++i) {
      Tween& tween = *(*list)[i];
      // Tweens without a target are included here, and those already killed ignore the call.
      if (!tween.nested_) tween.Kill(complete);
    }
  }
}

bool Tweens::IsTweening(const Node* target) const {
  for (const auto* list : {&running_, &added_}) {
    for (const auto& tween : *list) {
      // Ended tweens stay listed until the next Advance removes them, so they have to be filtered
      // out.
      if (!tween->nested_ && tween->IsActive() && tween->Targets(target)) return true;
    }
  }
  return false;
}

size_t Tweens::ActiveCount() const {
  size_t count = 0;
  for (const auto* list : {&running_, &added_}) {
    for (const auto& tween : *list) {
      if (!tween->nested_ && tween->IsActive()) ++count;
    }
  }
  return count;
}

double Tweens::SecondsToNextEvent(double time_scale) const {
  // Tweens not yet advanced count from now: their first advance covers the time since they were
  // made, as frame by frame.
  double next = std::numeric_limits<double>::infinity();
  for (const auto* list : {&running_, &added_}) {
    for (const auto& tween : *list) {
      if (tween->nested_ || !tween->IsActive()) continue;
      double in = tween->SecondsToNextEvent();
      // Game time is converted to real seconds: 1 s at a time scale of 0.5 is 2 s away, and at 0
      // it does not come. An answer of 0 stays 0 at any scale.
      if (!tween->Unscaled() && in > 0) {
        in = time_scale > 0 ? in / time_scale : std::numeric_limits<double>::infinity();
      }
      next = std::min(next, in);
    }
  }
  return next;
}

void Tweens::Advance(double dt, double unscaled_dt) {
  // Worked out before the lists are merged. With 3 running, 2 added and fresh_from_ at 1, it is 4,
  // so running_[4] uses fresh_lags_[0]. If none was marked, it equals the total and no tween is
  // limited.
  const size_t fresh_from = running_.size() + std::min(fresh_from_, added_.size());
  // Reset before handlers run, so tweens they add get no lag entry and the indices into
  // fresh_lags_ hold throughout the loop.
  fresh_from_ = std::numeric_limits<size_t>::max();
  scheduler_ = nullptr;
  for (auto& tween : added_) running_.push_back(std::move(tween));
  added_.clear();
  // Tweens added by handlers during this loop wait in added_ for the next advance.
  const size_t count = running_.size();
  for (size_t i = 0; i < count; ++i) {
    // Callbacks may add tweens (to added_) but never remove any from running_, which keeps
    // this one alive.
    Tween* tween = running_[i].get();
    if (tween->nested_) continue;
    double step = tween->Unscaled() ? unscaled_dt : dt;
    if (i >= fresh_from) {
      const Lag& lag = fresh_lags_[i - fresh_from];
      // A fresh tween moves at most by its lag: with a step of 0.1 and a lag of 0.03 it advances
      // by 0.03, not by time from before it was made.
      step = std::min(step, tween->Unscaled() ? lag.real : lag.game);
    }
    tween->Advance(step);
  }
  fresh_lags_.clear();
  // Removed after the loop so that no index shifts while tweens run. Nested ones go too, as their
  // sequence holds them.
  std::erase_if(running_, [](const TweenPtr& t) { return t->nested_ || !t->IsActive(); });
}

}  // namespace ludo::engine
