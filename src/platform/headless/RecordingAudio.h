#pragma once
// Sound without a device: records every call so tests can assert which cue played and looped.
#include <memory>
#include <set>

#include "platform/Audio.h"
#include "platform_headless/HeadlessScript.h"

namespace ludo::platform::headless {

class RecordingAudio : public AudioOut {
 public:
  explicit RecordingAudio(std::shared_ptr<HeadlessScript> script) : script_(std::move(script)) {}
  void Load(const std::string& id, const SoundData& sound) override;
  // Playing an id that was never loaded is recorded too, but it never counts as playing.
  void Play(const std::string& id, bool loop) override;
  void Stop(const std::string& id) override;
  void StopAll() override;
  // Only looped sounds stay "playing": one-shot cues end at once in virtual time.
  bool IsPlaying(const std::string& id) const override;

 private:
  std::shared_ptr<HeadlessScript> script_;
  std::set<std::string> loaded_;
  std::set<std::string> looping_;
};

class ScriptedHaptics : public Haptics {
 public:
  explicit ScriptedHaptics(std::shared_ptr<HeadlessScript> script) : script_(std::move(script)) {}
  void Vibrate(int milliseconds) override { script_->vibrations_.push_back(milliseconds); }

 private:
  std::shared_ptr<HeadlessScript> script_;
};

}  // namespace ludo::platform::headless
