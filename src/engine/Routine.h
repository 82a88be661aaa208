#pragma once
// Stepwise routines as C++20 coroutines:
//
//   engine::Routine ShowDots(Text* dots) {
//     for (;;) {
//       co_await engine::WaitSeconds(0.3);
//       ...
//     }
//   }
//   scheduler.Start(this, ShowDots(txt));
//
// A routine runs synchronously until its first wait. It can wait for game seconds (scaled by the
// time scale), real seconds, the next frame, a Completion, a condition, or another Routine.
// Stopping a routine (by id or by owner) destroys its frame, so its locals are released at once.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace ludo::engine {

class Scheduler;

// What a suspended routine waits for; the scheduler resumes it when the wait is over.
struct RoutineWait {
  enum class Kind { None, GameSeconds, RealSeconds, Frame, Condition } kind = Kind::None;
  double until = 0;                 // GameSeconds / RealSeconds: absolute scheduler time
  uint64_t frame = 0;               // the frame it started waiting on; never resumes on that frame
  std::function<bool()> condition;  // Condition: polled once per frame
};

// Shared by a routine and the routines it awaits: the scheduler resumes `leaf`.
struct RoutineChain {
  Scheduler* scheduler = nullptr;
  std::coroutine_handle<> leaf;
  RoutineWait wait;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineChain> chain;
    std::coroutine_handle<> continuation;  // the awaiting parent routine, if any
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a step of the awaiting one.
  bool await_ready() const noexcept { return Done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  void Reset() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }
  Handle handle_;
};

// A flag that something finished (a web request, an animation); routines can wait for it.
class Completion {
 public:
  void Complete() { state_->done = true; }
  void Reset() { state_->done = false; }
  bool IsDone() const { return state_->done; }
  // A check that stays valid after this Completion is gone (then it reports not done).
  std::function<bool()> Watch() const {
    std::weak_ptr<State> weak = state_;
    return [weak] {
      auto state = weak.lock();
      return state && state->done;
    };
  }

 private:
  struct State {
    bool done = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const { return wait.kind == RoutineWait::Kind::Condition && wait.condition(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Game seconds: slowed or sped up by the scheduler's time scale.
WaitAwaiter WaitSeconds(double seconds);
// Real seconds: not affected by the time scale.
WaitAwaiter WaitRealSeconds(double seconds);
// Resumes on the next frame.
WaitAwaiter NextFrame();
// Resumes on the first frame on which `condition` is true (checked once per frame).
WaitAwaiter WaitUntil(std::function<bool()> condition);
// Resumes on the first frame after `completion` is completed (at once if it already is).
WaitAwaiter WaitFor(const Completion& completion);

}  // namespace ludo::engine
