/*
 * Renders sounds ahead of need on a worker and hands them to callers, with both sides claiming a
 * cue by changing its entry in states_ under one mutex. Synthesis runs outside the lock, so a slow
 * cue does not hold up a caller fetching another.
 */
#include "shell/audio/CueBank.h"

#include <utility>

namespace ludo::shell {

CueBank::CueBank(Synthesizer synthesize)
    : synthesize_(std::move(synthesize)), worker_([this](const std::stop_token& stop) { Work(stop); }) {}

void CueBank::Work(const std::stop_token& stop) {
  for (const AudioCueInfo& info : kAudioCues) {
    const auto i = static_cast<size_t>(info.cue);
    {
      std::lock_guard lock(mutex_);
      if (stop.stop_requested()) return;
      if (states_[i] != State::Waiting) continue;  // a caller took it first
      states_[i] = State::Working;
    }
    platform::SoundData samples = synthesize_(info.cue);
    std::lock_guard lock(mutex_);
    samples_[i] = std::move(samples);
    states_[i] = State::Ready;
    ready_.notify_all();
  }
}

platform::SoundData CueBank::Take(AUDIO cue) {
  const auto index = static_cast<size_t>(cue);
  std::unique_lock lock(mutex_);
  // Waits only while the worker is on this very cue; one still Waiting becomes Taken below, so the
  // worker skips it.
  ready_.wait(lock, [&] { return states_[index] != State::Working; });
  const State was = std::exchange(states_[index], State::Taken);
  if (was == State::Ready) return std::move(samples_[index]);
  lock.unlock();
  return synthesize_(cue);
}

}  // namespace ludo::shell
