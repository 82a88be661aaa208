#pragma once
// The application's short sounds. One instance for the whole run, reached through Instance().
// The cues are synthesised on a worker thread while the game starts; each is handed to the audio
// output when it is first played.
#include <array>
#include <functional>
#include <memory>

#include "platform/Audio.h"
#include "shell/audio/AudioCue.h"

namespace ludo::shell {

class CueBank;

class AudioManager {
 public:
  // Follows the player's sound setting in the preferences.
  explicit AudioManager(platform::AudioOut& out);
  // `audio_enabled` reads the sound setting at the moment a cue is asked for.
  AudioManager(platform::AudioOut& out, std::function<bool()> audio_enabled);
  ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // The first manager created; a later one (a scene loaded again) stays out of the way.
  static AudioManager* Instance();

  // Starts the cue from its beginning when sound is on; nothing for an unknown value.
  void Play(AUDIO cue);
  // Stops the cue whatever the setting, so a sound started before it was turned off still ends.
  void Stop(AUDIO cue);
  bool IsPlaying(AUDIO cue) const;

 private:
  platform::AudioOut& out_;
  std::function<bool()> audio_enabled_;
  std::array<bool, kAudioCueCount> loaded_{};
  std::unique_ptr<CueBank> cues_;
};

}  // namespace ludo::shell
