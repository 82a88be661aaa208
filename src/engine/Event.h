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

  HandlerId Add(Handler handler) {
    auto slot = std::make_shared<Slot>(Slot{++state_->next_id, std::move(handler), true});
    state_->slots.push_back(slot);
    return slot->id;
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
    state_->slots.clear();
  }
  bool Empty() const { return state_->slots.empty(); }
  size_t Count() const { return state_->slots.size(); }

  void Invoke(Args... args) const {
    if (state_->slots.empty()) return;
    if (state_->slots.size() == 1) {  // the usual case, run every frame: no copy of the list
      auto slot = state_->slots.front();
      if (slot->alive) slot->handler(args...);
      return;
    }
    auto snapshot = state_->slots;  // handlers may change the list
    for (auto& slot : snapshot) {
      if (slot->alive) slot->handler(args...);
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
    std::vector<std::shared_ptr<Slot>> slots;
  };
  static void RemoveFrom(State& state, HandlerId id) {
    for (auto it = state.slots.begin(); it != state.slots.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->alive = false;
        state.slots.erase(it);
        return;
      }
    }
  }
  std::shared_ptr<State> state_;
};

}  // namespace ludo::engine
