/*
 * Runs delayed calls and coroutine routines from one Advance per frame, against a scaled game
 * clock and an unscaled real clock. Advance moves the clocks, fires due calls, then resumes
 * routines whose wait has ended; a routine that waits again comes back through Suspend, which
 * stores the wait on its chain. Callbacks and routines may call back into the scheduler, so
 * cancelled calls are only marked until a pass ends, and routines are looked up again by id after
 * other code has run.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "base/Log.h"
#include "engine/Clock.h"

namespace ludo::engine {

namespace {
constexpr double kMinPeriod = 0.001;  // a zero period would fire without end within one frame
}

// Cancelling only sets `cancelled`; the entry stays in calls_ until a firing pass ends, so
// positions hold while callbacks run. `sequence` grows with each added call and settles ties in
// `due`.
struct Scheduler::Call {
  Owner owner;
  std::string name;
  double due;
  double period;  // 0: once
  std::function<void()> fn;
  uint64_t sequence;
  bool cancelled = false;
};

// Owns the coroutine frame behind `root`, which must be destroyed exactly once, when the entry
// leaves routines_. `resuming` is set while the routine is on the call stack, where its frame must
// not be destroyed.
struct Scheduler::Running {
  RoutineId id;
  Owner owner;
  Routine::Handle root;
  std::shared_ptr<RoutineChain> chain;
  bool resuming = false;
  bool stop_requested = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  // Emptied first, so that a local's destructor calling Stop finds no entry and cannot destroy a
  // frame twice.
  auto routines = std::move(routines_);
  for (auto& r : routines) r.root.destroy();
}

void Scheduler::Invoke(Owner owner, std::string name, double delay, std::function<void()> fn) {
  calls_.push_back(
      Call{owner, std::move(name), game_time_ + std::max(0.0, delay), 0, std::move(fn), next_sequence_++});
}

void Scheduler::InvokeRepeating(Owner owner, std::string name, double first, double period,
                                std::function<void()> fn) {
  calls_.push_back(Call{owner, std::move(name), game_time_ + std::max(0.0, first),
                        std::max(kMinPeriod, period), std::move(fn), next_sequence_++});
}

void Scheduler::CancelInvoke(Owner owner, std::string_view name) {
  for (auto& call : calls_) {
    if (call.owner == owner && call.name == name) call.cancelled = true;
  }
}

void Scheduler::CancelInvokes(Owner owner) {
  for (auto& call : calls_) {
    if (call.owner == owner) call.cancelled = true;
  }
}

bool Scheduler::IsInvoking(Owner owner, std::string_view name) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.cancelled && c.owner == owner && c.name == name; });
}

bool Scheduler::IsInvoking(Owner owner) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.cancelled && c.owner == owner; });
}

RoutineId Scheduler::Start(Owner owner, Routine routine) {
  // Ids start at 1, so 0 means nothing was started.
  if (!routine.Valid() || routine.Done()) return 0;
  RoutineId id = ++next_routine_;
  Routine::Handle root = routine.Release();
  auto chain = std::make_shared<RoutineChain>();
  chain->scheduler = this;
  chain->leaf = root;
  // Must be set before the first resume: a wait reaches the scheduler through the promise's chain.
  root.promise().chain = chain;
  routines_.push_back(Running{id, owner, root, chain});
  ResumeOne(routines_.back());
  return id;
}

void Scheduler::Stop(RoutineId id) {
  for (auto it = routines_.begin(); it != routines_.end(); ++it) {
    if (it->id != id) continue;
    if (it->resuming) {
      it->stop_requested = true;  // it is running this very moment: end it when it suspends
    } else {
      Routine::Handle root = it->root;
      // Erased before the frame goes, because destructors of its locals may change routines_ and
      // invalidate `it`.
      routines_.erase(it);
      root.destroy();
    }
    return;
  }
}

void Scheduler::StopRoutines(Owner owner) {
  // Stop erases from routines_, so the ids are gathered first.
  std::vector<RoutineId> ids;
  for (const auto& r : routines_) {
    if (r.owner == owner) ids.push_back(r.id);
  }
  for (RoutineId id : ids) Stop(id);
}

bool Scheduler::IsRunning(RoutineId id) const {
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const Running& r) { return r.id == id && !r.stop_requested; });
}

void Scheduler::CancelAll(Owner owner) {
  CancelInvokes(owner);
  StopRoutines(owner);
}

void Scheduler::SetTimeScale(double scale) { time_scale_ = std::max(0.0, scale); }

void Scheduler::Advance(double real_dt) {
  if (real_dt < 0) real_dt = 0;
  // Raised before anything runs, so a wait begun during this Advance carries the new number and
  // cannot end until the next one.
  ++frame_;
  real_time_ += real_dt;
  game_time_ += real_dt * time_scale_;
  FireDueCalls();
  ResumeRoutines();
}

void Scheduler::FireDueCalls() {
  // Without this limit a callback that invokes itself with zero delay would keep the loop running
  // for ever.
  const uint64_t pass_start = next_sequence_;
  for (;;) {
    // The earliest due call that existed when this pass began; later ones wait for the next frame.
    size_t best = calls_.size();
    for (size_t i = 0; i < calls_.size(); ++i) {
      const Call& c = calls_[i];
      if (c.cancelled || c.sequence >= pass_start || c.due > game_time_ + kTimeEpsilon) continue;
      if (best == calls_.size() || c.due < calls_[best].due ||
          (c.due == calls_[best].due && c.sequence < calls_[best].sequence)) {
        best = i;
      }
    }
    if (best == calls_.size()) break;
    Call& call = calls_[best];
    const double due = call.due;
    // Taken out of the entry because fn may add calls, and a growing calls_ would leave `call`
    // dangling.
    std::function<void()> fn;
    if (call.period > 0) {
      fn = call.fn;  // it stays for the next time; this copy may outlive the call if cancelled
      // Counted from the due time, not from now: due 1.0 with period 0.5 at game time 2.1 fires
      // for 1.0, 1.5 and 2.0, and leaves 2.5.
      call.due += call.period;
    } else {
      fn = std::move(call.fn);
      call.cancelled = true;  // fired: no longer invoking, even inside its own callback
    }
    late_ = LatenessOfGame(due);
    try {
      if (fn) fn();
    } catch (const std::exception& e) {
      log::Error("delayed call failed: {}", e.what());
    }
    late_ = {};
  }
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

void Scheduler::ResumeRoutines() {
  if (routines_.empty()) return;
  // Routines may start and stop routines: visit those running now, by id.
  resume_ids_.clear();
  for (const auto& r : routines_) resume_ids_.push_back(r.id);
  for (size_t k = 0; k < resume_ids_.size(); ++k) {
    const RoutineId id = resume_ids_[k];
    auto it = std::find_if(routines_.begin(), routines_.end(), [&](const Running& r) { return r.id == id; });
    if (it == routines_.end()) continue;
    const RoutineWait& wait = it->chain->wait;
    if (frame_ <= wait.frame) continue;
    bool ready = false;
    switch (wait.kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::Frame:
        ready = true;
        break;
      case RoutineWait::Kind::GameSeconds:
        ready = game_time_ + kTimeEpsilon >= wait.until;
        break;
      case RoutineWait::Kind::RealSeconds:
        ready = real_time_ + kTimeEpsilon >= wait.until;
        break;
      case RoutineWait::Kind::Condition:
        ready = !wait.condition || wait.condition();
        break;
    }
    if (!ready) continue;
    // Worked out before ResumeOne, which clears the wait.
    if (wait.kind == RoutineWait::Kind::GameSeconds) late_ = LatenessOfGame(wait.until);
    if (wait.kind == RoutineWait::Kind::RealSeconds) late_ = LatenessOfReal(wait.until);
    ResumeOne(*it);
    late_ = {};
  }
}

Scheduler::Lateness Scheduler::LatenessOfGame(double due) const {
  const double game = std::max(0.0, game_time_ - due);
  // At scale 2, 0.1 game seconds late is 0.05 real seconds; at scale 0 the division is avoided.
  return {game, time_scale_ > 0 ? game / time_scale_ : 0};
}

Scheduler::Lateness Scheduler::LatenessOfReal(double due) const {
  const double real = std::max(0.0, real_time_ - due);
  return {real * time_scale_, real};
}

void Scheduler::ResumeOne(Running& running) {
  // Copied because `running` refers into routines_, which may reallocate once the routine starts
  // others.
  const RoutineId id = running.id;
  auto chain = running.chain;
  Routine::Handle root = running.root;
  running.resuming = true;
  chain->wait = RoutineWait{};
  // The leaf is the innermost awaited routine, the one that actually suspended; its parent
  // continues when it finishes.
  chain->leaf.resume();
  // The vector may have grown while the routine ran: find it again.
  auto it = std::find_if(routines_.begin(), routines_.end(), [&](const Running& r) { return r.id == id; });
  if (it == routines_.end()) return;
  it->resuming = false;
  if (root.done() || it->stop_requested) {
    // Errors of awaited routines are rethrown into their parents, so only one that escaped the
    // root shows up here.
    if (root.done() && root.promise().error) {
      try {
        std::rethrow_exception(root.promise().error);
      } catch (const std::exception& e) {
        log::Error("routine failed: {}", e.what());
      } catch (...) {
        log::Error("routine failed with an unknown exception");
      }
    }
    routines_.erase(it);
    root.destroy();
  }
}

void Scheduler::Suspend(RoutineChain& chain, RoutineWait wait) {
  wait.frame = frame_;
  // `until` arrives as a duration and becomes an absolute time: 0.3 at game time 10 gives 10.3.
  if (wait.kind == RoutineWait::Kind::GameSeconds) wait.until += game_time_;
  if (wait.kind == RoutineWait::Kind::RealSeconds) wait.until += real_time_;
  chain.wait = std::move(wait);
}

std::optional<double> Scheduler::SecondsUntilNextDue() const {
  double best = std::numeric_limits<double>::infinity();
  auto consider_game = [&](double due) {
    // Three game seconds at scale 2 are 1.5 real ones. While the scale is 0 game time stands
    // still, so game waits are left out.
    if (time_scale_ > 0) best = std::min(best, std::max(0.0, (due - game_time_) / time_scale_));
  };
  for (const auto& c : calls_) {
    if (!c.cancelled) consider_game(c.due);
  }
  for (const auto& r : routines_) {
    const auto& w = r.chain->wait;
    if (w.kind == RoutineWait::Kind::GameSeconds) consider_game(w.until);
    if (w.kind == RoutineWait::Kind::RealSeconds) best = std::min(best, std::max(0.0, w.until - real_time_));
  }
  if (best == std::numeric_limits<double>::infinity()) return std::nullopt;
  return best;
}

bool Scheduler::NeedsFrame() const {
  return std::any_of(routines_.begin(), routines_.end(), [](const Running& r) {
    // None counts too, since ResumeRoutines resumes it on the next frame.
    auto kind = r.chain->wait.kind;
    return kind == RoutineWait::Kind::Frame || kind == RoutineWait::Kind::Condition ||
           kind == RoutineWait::Kind::None;
  });
}

size_t Scheduler::PendingCalls() const {
  return static_cast<size_t>(
      std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; }));
}

size_t Scheduler::RunningRoutines() const { return routines_.size(); }

}  // namespace ludo::engine
