#pragma once
// Sound out: the game synthesises its cues and hands the samples over once; playing is by id.
#include <cstdint>
#include <string>
#include <vector>

namespace ludo::platform {

struct SoundData {
  int sample_rate = 44100;
  std::vector<int16_t> mono;  // 16-bit mono samples
};

class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual void Load(const std::string& id, const SoundData& sound) = 0;
  virtual void Play(const std::string& id, bool loop) = 0;
  virtual void Stop(const std::string& id) = 0;
  virtual void StopAll() = 0;
  virtual bool IsPlaying(const std::string& id) const = 0;
};

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Vibrate(int milliseconds) = 0;
};

}  // namespace ludo::platform
