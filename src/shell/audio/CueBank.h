#pragma once
// The samples of every cue, synthesised on a worker thread from the moment the bank is made, so
// the game's first frame does not wait for them (all of them take about 18 ms). Take() hands a
// cue's samples over; a cue the worker has not reached yet is synthesised on the caller's thread
// at once rather than behind the cues before it.
#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/Audio.h"
#include "shell/audio/AudioCue.h"

namespace ludo::shell {

class CueBank {
 public:
  using Synthesizer = std::function<platform::SoundData(AUDIO)>;

  // `synthesize` is called once for each cue, on the worker or on a caller of Take().
  explicit CueBank(Synthesizer synthesize);
  // Stops the worker after the cue it is on.
  ~CueBank() = default;
  CueBank(const CueBank&) = delete;
  CueBank& operator=(const CueBank&) = delete;

  // The samples of a cue of the enumeration; each cue is handed over once (a second Take of the
  // same cue synthesises it again).
  platform::SoundData Take(AUDIO cue);

 private:
  enum class State { Waiting, Working, Ready, Taken };
  void Work(const std::stop_token& stop);

  Synthesizer synthesize_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::array<State, kAudioCueCount> states_{};
  std::array<platform::SoundData, kAudioCueCount> samples_;
  std::jthread worker_;  // last: it starts once everything it uses exists, and is joined first
};

}  // namespace ludo::shell
