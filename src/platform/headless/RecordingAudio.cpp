#include "platform_headless/RecordingAudio.h"

namespace ludo::platform::headless {

using Kind = AudioCall::Kind;

void RecordingAudio::Load(const std::string& id, const SoundData& /*sound*/) {
  loaded_.insert(id);
  script_->audio_calls_.push_back({Kind::Load, id, false});
}

void RecordingAudio::Play(const std::string& id, bool loop) {
  script_->audio_calls_.push_back({Kind::Play, id, loop});
  // One source per sound, as on a device: playing again restarts it, a one-shot replaces a loop.
  looping_.erase(id);
  if (loop && loaded_.count(id) != 0) looping_.insert(id);
}

void RecordingAudio::Stop(const std::string& id) {
  script_->audio_calls_.push_back({Kind::Stop, id, false});
  looping_.erase(id);
}

void RecordingAudio::StopAll() {
  script_->audio_calls_.push_back({Kind::StopAll, "", false});
  looping_.clear();
}

bool RecordingAudio::IsPlaying(const std::string& id) const { return looping_.count(id) != 0; }

}  // namespace ludo::platform::headless
