#pragma once
// Multicast events with handler ids. Handlers may add or remove handlers (their own included)
// while the event is being raised; a handler removed during a raise is not called afterwards.
// Copying an event (cloning a node) yields an event without handlers.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ludo::engine {

using HandlerId = uint64_t;

// Removes a handler when it goes out of scope; harmless if the event is already gone.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
  Subscription(Subscription&& other) noexcept : remove_(std::exchange(other.remove_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      remove_ = std::exchange(other.remove_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }
  void Reset() {
    if (remove_) std::exchange(remove_, {})();
  }

 private:
  std::function<void()> remove_;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : state_(std::make_shared<State>()) {}
  Event(const Event&) : Event() {}
  Event& operator=(const Event&) { return *this; }
  ~Event() {
    // A handler is destroying the event's owner: the raise under way frees the state when done.
    State& state = *state_;
    if (state.raising > 0) state.keep_during_raise = std::move(state_);
  }

  HandlerId Add(Handler handler) {
    state_->slots.push_back(std::make_unique<Slot>(Slot{++state_->next_id, std::move(handler), true}));
    ++state_->live;
    return state_->next_id;
  }
  void Remove(HandlerId id) { RemoveFrom(*state_, id); }
  // Adds a handler that stays until the returned subscription is reset or destroyed.
  [[nodiscard]] Subscription Subscribe(Handler handler) {
    HandlerId id = Add(std::move(handler));
    std::weak_ptr<State> weak = state_;
    return Subscription([weak, id] {
      if (auto state = weak.lock()) RemoveFrom(*state, id);
    });
  }
  void Clear() {
    for (auto& slot : state_->slots) slot->alive = false;
    state_->live = 0;
    state_->Sweep();
  }
  bool Empty() const { return state_->live == 0; }
  size_t Count() const { return state_->live; }

  // Raised every frame by the loop: no copy of the list and no reference counting. Removed
  // handlers stay in the list, switched off, until the outermost raise ends.
  void Invoke(Args... args) const {
    State& state = *state_;
    const size_t count = state.slots.size();  // handlers added from now wait for the next raise
    if (count == 0) return;
    Raising raising(state);
    for (size_t i = 0; i < count; ++i) {
      Slot& slot = *state.slots[i];  // the list may grow meanwhile; the slot stays where it is
      if (slot.alive) slot.handler(args...);
    }
  }

 private:
  struct Slot {
    HandlerId id;
    Handler handler;
    bool alive;
  };
  struct State {
    HandlerId next_id = 0;
    std::vector<std::unique_ptr<Slot>> slots;
    size_t live = 0;
    int raising = 0;
    bool swept = true;                         // no switched-off slot in the list
    std::shared_ptr<State> keep_during_raise;  // set when the event went away mid-raise
    // Drops switched-off slots, unless a raise is walking the list.
    void Sweep() {
      if (raising > 0) {
        swept = false;
        return;
      }
      std::erase_if(slots, [](const std::unique_ptr<Slot>& slot) { return !slot->alive; });
      swept = true;
    }
  };
  struct Raising {
    explicit Raising(State& state) : state(state) { ++state.raising; }
    ~Raising() {
      if (--state.raising > 0) return;
      if (!state.swept) state.Sweep();
      if (state.keep_during_raise) {
        // The last touch of the state: this frees it, the event being gone.
        std::shared_ptr<State> last = std::move(state.keep_during_raise);
      }
    }
    Raising(const Raising&) = delete;
    Raising& operator=(const Raising&) = delete;
    State& state;
  };
  static void RemoveFrom(State& state, HandlerId id) {
    for (auto& slot : state.slots) {
      if (slot->id == id && slot->alive) {
        slot->alive = false;
        --state.live;
        state.Sweep();
        return;
      }
    }
  }
  std::shared_ptr<State> state_;
};

}  // namespace ludo::engine
