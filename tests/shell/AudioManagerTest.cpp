/*
 * Checks sound cues and vibration against recording devices: the headless script logs each load,
 * play, stop and pulse, and the tests compare that log with what they asked for. AudioManager
 * loads a cue on its first audible play and asks a callback whether sound is on, as Vibration does
 * for its own setting. The first fixture and the plain vibration test pass their own callbacks,
 * while StoredSettingsTest uses the constructors that read PreferenceManager.
 */
#include "shell/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform_headless/RecordingAudio.h"
#include "shell/PreferenceManager.h"
#include "shell/audio/Vibration.h"

namespace ludo::shell {
namespace {

using platform::headless::AudioCall;
using platform::headless::HeadlessScript;
using Kind = AudioCall::Kind;

class AudioManagerTest : public ::testing::Test {
 protected:
  // Every call but the loads.
  std::vector<AudioCall> Calls() const {
    // Loads depend on which cue was played before, so leaving them out lets a test compare plays
    // and stops alone.
    std::vector<AudioCall> calls;
    for (const AudioCall& call : script->AudioCalls()) {
      if (call.kind != Kind::Load) calls.push_back(call);
    }
    return calls;
  }

  std::shared_ptr<HeadlessScript> script = std::make_shared<HeadlessScript>();
  platform::headless::RecordingAudio out{script};
  bool audio_on = true;
  // Declared last because it refers to the output and, through the lambda, to audio_on; both must
  // exist before it and outlive it. Changing audio_on in a test takes effect at the next Play.
  AudioManager audio{out, [this] { return audio_on; }};
};

TEST_F(AudioManagerTest, LoadsASourceOnceWhenItIsFirstPlayed) {
  EXPECT_TRUE(script->AudioCalls().empty()) << "nothing is handed over before it is played";
  audio.Play(AUDIO::BUTTON_CLICK);
  audio.Play(AUDIO::BUTTON_CLICK);
  audio_on = false;
  audio.Play(AUDIO::TURN);  // not played, so not loaded either
  audio_on = true;
  audio.Play(AUDIO::SEARCHING_PLAYER);
  // The second click adds a play but no load, and the muted TURN adds neither. The last field is
  // the loop flag, set only on the play of the matchmaking cue.
  EXPECT_EQ(script->AudioCalls(), (std::vector<AudioCall>{{Kind::Load, "ButtonClick", false},
                                                          {Kind::Play, "ButtonClick", false},
                                                          {Kind::Play, "ButtonClick", false},
                                                          {Kind::Load, "SearchingPlayer", false},
                                                          {Kind::Play, "SearchingPlayer", true}}));
  EXPECT_EQ(AudioManager::Instance(), &audio);
}

TEST_F(AudioManagerTest, PlaysTheMatchingSourceAndLoopsOnlyTheMatchmakingCue) {
  audio.Play(AUDIO::BUTTON_CLICK);
  audio.Play(AUDIO::CLOCK_TICK);
  audio.Play(AUDIO::SEARCHING_PLAYER);
  EXPECT_EQ(Calls(), (std::vector<AudioCall>{{Kind::Play, "ButtonClick", false},
                                             {Kind::Play, "ClockTick", false},
                                             {Kind::Play, "SearchingPlayer", true}}));
  EXPECT_TRUE(audio.IsPlaying(AUDIO::SEARCHING_PLAYER));

  audio.Stop(AUDIO::SEARCHING_PLAYER);
  EXPECT_FALSE(audio.IsPlaying(AUDIO::SEARCHING_PLAYER));
}

TEST_F(AudioManagerTest, SoundOffSilencesPlayButStopStillEndsWhatWasStarted) {
  audio.Play(AUDIO::SEARCHING_PLAYER);
  audio_on = false;
  audio.Play(AUDIO::BUTTON_CLICK);
  audio.Play(AUDIO::SEARCHING_PLAYER);
  // Stop ignores the sound setting. If it were muted as well, a looping cue started earlier would
  // run on with no way to end it.
  audio.Stop(AUDIO::SEARCHING_PLAYER);
  // The muted repeat of the matchmaking cue leaves no second play, and the one already running is
  // not cut off by it.
  EXPECT_EQ(Calls(), (std::vector<AudioCall>{{Kind::Play, "SearchingPlayer", true},
                                             {Kind::Stop, "SearchingPlayer", false}}));
  EXPECT_FALSE(audio.IsPlaying(AUDIO::SEARCHING_PLAYER));
}

TEST_F(AudioManagerTest, UnknownValuesDoNothing) {
  // These are one below the first cue, one past the last, and a value far outside. Each must be
  // rejected before it is used as an index or reaches the device.
  for (int value : {-1, kAudioCueCount, 1000}) {
    audio.Play(static_cast<AUDIO>(value));
    audio.Stop(static_cast<AUDIO>(value));
    EXPECT_FALSE(audio.IsPlaying(static_cast<AUDIO>(value)));
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(AudioManagerTest, ALaterManagerLeavesTheFirstAsInstance) {
  platform::headless::RecordingAudio other_out{std::make_shared<HeadlessScript>()};
  {
    AudioManager second(other_out, [] { return true; });
    EXPECT_EQ(AudioManager::Instance(), &audio);
  }
  // Destroying the second manager must not clear the instance either, as it never held that place.
  EXPECT_EQ(AudioManager::Instance(), &audio);
}

TEST(VibrationTest, BuzzesOnceOnlyWhenTheSettingIsOn) {
  auto script = std::make_shared<HeadlessScript>();
  platform::headless::ScriptedHaptics haptics{script};
  bool on = true;
  Vibration vibration(&haptics, [&] { return on; });
  vibration.Vibrate();
  on = false;
  vibration.Vibrate();
  // One entry for two calls, with the fixed pulse length, shows that the call made with the
  // setting off never reached the device.
  EXPECT_EQ(script->Vibrations(), std::vector<int>{Vibration::kPulseMilliseconds});

  Vibration without_device(nullptr, [] { return true; });
  without_device.Vibrate();  // a machine without a motor stays still
}

// The game's own managers read the player's settings from the preferences at each call.
class StoredSettingsTest : public ::testing::Test {
 protected:
  // Settings are written through static calls, so they are detached after each test to keep them
  // from the next one.
  ~StoredSettingsTest() override { PreferenceManager::Detach(); }
  std::shared_ptr<HeadlessScript> script = std::make_shared<HeadlessScript>();
};

TEST_F(StoredSettingsTest, SoundFollowsTheStoredAudioSetting) {
  platform::headless::RecordingAudio out{script};
  AudioManager audio(out);
  PreferenceManager::SetAudioStatus(records::EnableStatus::DISABLE);
  audio.Play(AUDIO::BUTTON_CLICK);
  PreferenceManager::SetAudioStatus(records::EnableStatus::ENABLE);
  audio.Play(AUDIO::TURN);
  // Calling back() on an empty list is undefined, so the test has to stop here if nothing was
  // recorded.
  ASSERT_FALSE(script->AudioCalls().empty());
  EXPECT_EQ(script->AudioCalls().back(), (AudioCall{Kind::Play, "Turn", false}));
  // Exactly one play shows that the click made while sound was disabled was dropped, not held
  // until it was enabled.
  EXPECT_EQ(std::count_if(script->AudioCalls().begin(), script->AudioCalls().end(),
                          [](const AudioCall& c) { return c.kind == Kind::Play; }),
            1);
}

TEST_F(StoredSettingsTest, VibrationFollowsTheStoredVibrationSetting) {
  platform::headless::ScriptedHaptics haptics{script};
  Vibration vibration(&haptics);
  PreferenceManager::SetVibrationStatus(records::EnableStatus::DISABLE);
  vibration.Vibrate();
  PreferenceManager::SetVibrationStatus(records::EnableStatus::ENABLE);
  vibration.Vibrate();
  EXPECT_EQ(script->Vibrations().size(), 1u);
}

}  // namespace
}  // namespace ludo::shell
