#pragma once
// Delayed calls by name, repeating timers and routines, all keyed by an owner object so that two
// controllers can both use "GetPlayerTurn", and an owner can cancel everything it started.
// Game time runs at the time scale; real time does not. Everything runs on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"

namespace ludo::engine {

using Owner = const void*;
using RoutineId = uint64_t;

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Calls `fn` once after `delay` game seconds. Several calls of one name may be pending at once.
  void Invoke(Owner owner, std::string name, double delay, std::function<void()> fn);
  // Calls `fn` after `first` game seconds and then every `period` (> 0) seconds, without drift.
  void InvokeRepeating(Owner owner, std::string name, double first, double period, std::function<void()> fn);
  // Cancels every pending call of that name of that owner (repeating ones included).
  void CancelInvoke(Owner owner, std::string_view name);
  void CancelInvokes(Owner owner);
  bool IsInvoking(Owner owner, std::string_view name) const;
  bool IsInvoking(Owner owner) const;

  // Runs `routine` at once up to its first wait; the scheduler then owns it.
  RoutineId Start(Owner owner, Routine routine);
  void Stop(RoutineId id);
  void StopRoutines(Owner owner);
  bool IsRunning(RoutineId id) const;
  // Cancels the owner's delayed calls and stops its routines.
  void CancelAll(Owner owner);

  void SetTimeScale(double scale);  // 0 pauses game time; negative counts as 0
  double TimeScale() const { return time_scale_; }
  double GameTime() const { return game_time_; }
  double RealTime() const { return real_time_; }
  uint64_t Frame() const { return frame_; }

  // One frame: moves both times on (game time by `real_dt` × scale), fires the due calls in
  // time order, then resumes the routines whose wait is over.
  void Advance(double real_dt);

  // While a due call or a routine ending a timed wait runs: how long ago it fell due. What it
  // starts (a tween) begins at that moment, not at the frame that found it due. Zero otherwise.
  struct Lateness {
    double game = 0;
    double real = 0;
  };
  const Lateness& Late() const { return late_; }

  // Real seconds from now until the next call or timed routine wait falls due.
  std::optional<double> SecondsUntilNextDue() const;
  // True when a routine waits for a frame or a condition, so frames cannot be skipped.
  bool NeedsFrame() const;
  size_t PendingCalls() const;
  size_t RunningRoutines() const;

  // Used by the awaiters of Routine.h.
  void Suspend(RoutineChain& chain, RoutineWait wait);

 private:
  struct Call;
  struct Running;
  void FireDueCalls();
  void ResumeRoutines();
  void ResumeOne(Running& running);
  Lateness LatenessOfGame(double due) const;
  Lateness LatenessOfReal(double due) const;

  std::vector<Call> calls_;
  std::vector<Running> routines_;
  std::vector<RoutineId> resume_ids_;  // kept to spare an allocation every frame
  double time_scale_ = 1;
  double game_time_ = 0;
  double real_time_ = 0;
  uint64_t frame_ = 0;
  uint64_t next_sequence_ = 0;
  RoutineId next_routine_ = 0;
  Lateness late_;
};

// A member of an owner that forwards to the scheduler with itself as the owner and cancels
// everything on destruction, so a destroyed controller is never called back:
//   engine::Invoker invoker_{scheduler, this};
//   invoker_.Invoke("GetPlayerTurn", 1.0, [this] { GetPlayerTurn(); });
class Invoker {
 public:
  Invoker(Scheduler& scheduler, Owner owner) : scheduler_(&scheduler), owner_(owner) {}
  ~Invoker() { scheduler_->CancelAll(owner_); }
  Invoker(const Invoker&) = delete;
  Invoker& operator=(const Invoker&) = delete;

  void Invoke(std::string name, double delay, std::function<void()> fn) {
    scheduler_->Invoke(owner_, std::move(name), delay, std::move(fn));
  }
  void InvokeRepeating(std::string name, double first, double period, std::function<void()> fn) {
    scheduler_->InvokeRepeating(owner_, std::move(name), first, period, std::move(fn));
  }
  void CancelInvoke(std::string_view name) { scheduler_->CancelInvoke(owner_, name); }
  void CancelInvoke() { scheduler_->CancelInvokes(owner_); }
  bool IsInvoking(std::string_view name) const { return scheduler_->IsInvoking(owner_, name); }
  RoutineId StartRoutine(Routine routine) { return scheduler_->Start(owner_, std::move(routine)); }
  void StopRoutine(RoutineId id) { scheduler_->Stop(id); }
  void StopAllRoutines() { scheduler_->StopRoutines(owner_); }
  Scheduler& scheduler() const { return *scheduler_; }

 private:
  Scheduler* scheduler_;
  Owner owner_;
};

}  // namespace ludo::engine
