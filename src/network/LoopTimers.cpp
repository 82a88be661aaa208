/*
 * Keeps one-shot timers in two maps that must change together: due_, ordered by time and then id,
 * gives the next one to run, and when_ gives Cancel the time it needs to rebuild that key.
 */
#include "network/LoopTimers.h"

#include <algorithm>

namespace ludo::network {

Timers::Id LoopTimers::After(double seconds, std::function<void()> fn) {
  const Id id = next_++;
  const double at = clock_.Now() + std::max(0.0, seconds);
  due_.emplace(std::make_pair(at, id), std::move(fn));
  when_[id] = at;
  return id;
}

void LoopTimers::Cancel(Id id) {
  const auto it = when_.find(id);
  if (it == when_.end()) return;
  due_.erase({it->second, id});
  when_.erase(it);
}

void LoopTimers::RunDue() {
  const double now = clock_.Now() + engine::kTimeEpsilon;
  while (!due_.empty() && due_.begin()->first.first <= now) {
    auto it = due_.begin();
    // Moved out and erased from both maps before the call, so fn may add or cancel timers freely.
    auto fn = std::move(it->second);
    when_.erase(it->first.second);
    due_.erase(it);
    fn();
  }
}

}  // namespace ludo::network
