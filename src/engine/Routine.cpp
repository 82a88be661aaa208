/*
 * Passes control between nested coroutines and the scheduler. Awaiting a routine makes the child
 * the chain's leaf and jumps into it; a finished child points the leaf back at its parent. The
 * timed and conditional waits hand a RoutineWait to the scheduler instead.
 */
#include "engine/Routine.h"

#include "engine/Scheduler.h"

namespace ludo::engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& promise = h.promise();
  if (promise.continuation) {
    if (promise.chain) promise.chain->leaf = promise.continuation;
    return promise.continuation;
  }
  // A root routine has no parent, so control returns to whoever called resume(), and
  // Scheduler::ResumeOne then finds it done.
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  auto& child = handle_.promise();
  child.chain = parent.promise().chain;
  child.continuation = parent;
  if (child.chain) child.chain->leaf = handle_;
  return handle_;
}

void Routine::await_resume() {
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  auto& chain = h.promise().chain;
  chain->leaf = h;
  chain->scheduler->Suspend(*chain, std::move(wait));
}

WaitAwaiter WaitSeconds(double seconds) {
  // `until` is still a duration here; Scheduler::Suspend adds the current time.
  return WaitAwaiter{RoutineWait{RoutineWait::Kind::GameSeconds, seconds, 0, {}}};
}

WaitAwaiter WaitRealSeconds(double seconds) {
  return WaitAwaiter{RoutineWait{RoutineWait::Kind::RealSeconds, seconds, 0, {}}};
}

WaitAwaiter NextFrame() { return WaitAwaiter{RoutineWait{RoutineWait::Kind::Frame, 0, 0, {}}}; }

WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return WaitAwaiter{RoutineWait{RoutineWait::Kind::Condition, 0, 0, std::move(condition)}};
}

WaitAwaiter WaitFor(const Completion& completion) { return WaitUntil(completion.Watch()); }

}  // namespace ludo::engine
