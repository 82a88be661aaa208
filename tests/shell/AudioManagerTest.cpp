#include "shell/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "shell/audio/Vibration.h"

namespace ludo::shell {
namespace {

// Remembers what was loaded and what is sounding.
class RecordingAudioOut : public platform::AudioOut {
 public:
  void Load(const std::string& id, const platform::SoundData& sound) override { loaded[id] = sound.mono.size(); }
  void Play(const std::string& id, bool loop) override {
    plays.push_back({id, loop});
    playing.insert(id);
  }
  void Stop(const std::string& id) override {
    stops.push_back(id);
    playing.erase(id);
  }
  void StopAll() override { playing.clear(); }
  bool IsPlaying(const std::string& id) const override { return playing.count(id) > 0; }

  std::map<std::string, size_t> loaded;
  std::vector<std::pair<std::string, bool>> plays;
  std::vector<std::string> stops;
  std::set<std::string> playing;
};

class AudioManagerTest : public ::testing::Test {
 protected:
  RecordingAudioOut out;
  bool audio_on = true;
  AudioManager audio{out, [this] { return audio_on; }};
};

TEST_F(AudioManagerTest, LoadsEverySourceOnceAtCreation) {
  ASSERT_EQ(out.loaded.size(), static_cast<size_t>(kAudioCueCount));
  for (const auto& info : kAudioCues) EXPECT_GT(out.loaded[std::string(info.source)], 0u) << info.source;
  EXPECT_EQ(AudioManager::Instance(), &audio);
}

TEST_F(AudioManagerTest, PlaysTheMatchingSourceAndLoopsOnlyTheMatchmakingCue) {
  audio.Play(AUDIO::BUTTON_CLICK);
  audio.Play(AUDIO::CLOCK_TICK);
  audio.Play(AUDIO::SEARCHING_PLAYER);
  using Play = std::pair<std::string, bool>;
  EXPECT_EQ(out.plays, (std::vector<Play>{{"ButtonClick", false}, {"ClockTick", false}, {"SearchingPlayer", true}}));

  audio.Stop(AUDIO::SEARCHING_PLAYER);
  EXPECT_FALSE(audio.IsPlaying(AUDIO::SEARCHING_PLAYER));
  EXPECT_TRUE(audio.IsPlaying(AUDIO::CLOCK_TICK));
}

TEST_F(AudioManagerTest, SoundOffSilencesPlayButStopStillEndsWhatWasStarted) {
  audio.Play(AUDIO::SEARCHING_PLAYER);
  audio_on = false;
  audio.Play(AUDIO::BUTTON_CLICK);
  EXPECT_EQ(out.plays.size(), 1u);

  audio.Stop(AUDIO::SEARCHING_PLAYER);
  EXPECT_EQ(out.stops, std::vector<std::string>{"SearchingPlayer"});
  EXPECT_FALSE(audio.IsPlaying(AUDIO::SEARCHING_PLAYER));
}

TEST_F(AudioManagerTest, UnknownValuesDoNothing) {
  for (int value : {-1, kAudioCueCount, 1000}) {
    audio.Play(static_cast<AUDIO>(value));
    audio.Stop(static_cast<AUDIO>(value));
    EXPECT_FALSE(audio.IsPlaying(static_cast<AUDIO>(value)));
  }
  EXPECT_TRUE(out.plays.empty());
  EXPECT_TRUE(out.stops.empty());
}

TEST_F(AudioManagerTest, ALaterManagerLeavesTheFirstAsInstance) {
  RecordingAudioOut other_out;
  {
    AudioManager second(other_out, [] { return true; });
    EXPECT_EQ(AudioManager::Instance(), &audio);
  }
  EXPECT_EQ(AudioManager::Instance(), &audio);
}

class CountingHaptics : public platform::Haptics {
 public:
  void Vibrate(int milliseconds) override { pulses.push_back(milliseconds); }
  std::vector<int> pulses;
};

TEST(VibrationTest, BuzzesOnceOnlyWhenTheSettingIsOn) {
  CountingHaptics haptics;
  bool on = true;
  Vibration vibration(&haptics, [&] { return on; });
  vibration.Vibrate();
  on = false;
  vibration.Vibrate();
  EXPECT_EQ(haptics.pulses, std::vector<int>{Vibration::kPulseMilliseconds});

  Vibration without_device(nullptr, [] { return true; });
  without_device.Vibrate();  // a machine without a motor stays still
}

}  // namespace
}  // namespace ludo::shell
