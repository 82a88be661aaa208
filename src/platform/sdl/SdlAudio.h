#pragma once
// Sound through SDL_mixer. Without an audio device the game carries on silently: every call
// still succeeds and nothing plays.
#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform_sdl/MixerLibrary.h"

namespace ludo::platform::sdl {

class SdlAudio : public AudioOut {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void Load(const std::string& id, const SoundData& sound) override;
  void Play(const std::string& id, bool loop) override;
  void Stop(const std::string& id) override;
  void StopAll() override;
  bool IsPlaying(const std::string& id) const override;

  bool HasDevice() const { return open_; }

 private:
  struct Sound {
    std::vector<Uint8> samples;  // in the device's format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
    int channel = -1;  // the mixer channel it last played on; another sound may have taken it since
  };
  bool HoldsChannel(const Sound& sound) const;
  void Free(Sound& sound);

  const MixerLibrary* mix_;  // null: no mixer, no sound
  bool open_ = false;
  int frequency_ = 0, channels_ = 0;
  Uint16 format_ = 0;
  std::map<std::string, Sound> sounds_;
};

}  // namespace ludo::platform::sdl
