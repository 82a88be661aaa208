/*
 * Drives the sound player through SDL_mixer and checks which named sounds count as playing after
 * each load, play and stop. Sounds are sine tones built in memory, so no asset files are needed.
 * Each sound test makes its own player, loads tones under a name and then controls them by that
 * name. One test changes the driver variable of the whole process and puts it back, and a last one
 * calls the vibration side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform_sdl/SdlAudio.h"
#include "platform_sdl/SdlHaptics.h"

namespace ludo::platform::sdl {
namespace {

// Peaks at 8000, about a quarter of the 16-bit range. The sample count is truncated: 0.05 s at
// 44100 gives 2205 samples.
SoundData Tone(double seconds, int rate = 22050) {
  SoundData s;
  s.sample_rate = rate;
  for (int i = 0; i < static_cast<int>(seconds * rate); ++i) {
    s.mono.push_back(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate)));
  }
  return s;
}

// CI runs with SDL_AUDIODRIVER=dummy: a device that plays into nothing but keeps time.
TEST(SdlAudio, LoopsUntilStoppedOnTheDummyDevice) {
  SdlAudio audio;
  ASSERT_TRUE(audio.HasDevice());
  audio.Load("TIMER", Tone(0.5));
  audio.Load("CLICK", Tone(0.05, 44100));
  audio.Play("TIMER", true);
  EXPECT_TRUE(audio.IsPlaying("TIMER"));
  EXPECT_FALSE(audio.IsPlaying("CLICK"));
  audio.Play("CLICK", false);
  EXPECT_TRUE(audio.IsPlaying("CLICK"));
  audio.Stop("TIMER");
  EXPECT_FALSE(audio.IsPlaying("TIMER"));
  EXPECT_TRUE(audio.IsPlaying("CLICK"));
  audio.StopAll();
  EXPECT_FALSE(audio.IsPlaying("CLICK"));
}

// A sound is one source: playing it again restarts it instead of adding a second voice, so Stop
// silences it however often it was started. The tone is long enough to still play at the end.
TEST(SdlAudio, PlayingASoundAgainRestartsItsOneSource) {
  struct Case {
    const char* what;
    std::vector<bool> plays;  // the loop flag of each Play
    bool stop;
    int channels_after;
  } cases[] = {
      {"a loop started twice, then stopped", {true, true}, true, 0},
      {"a loop started twice", {true, true}, false, 1},
      {"a one-shot restarted as a loop, then stopped", {false, true}, true, 0},
      {"a loop restarted as a one-shot, then stopped", {true, false}, true, 0},
      {"a one-shot started three times", {false, false, false}, false, 1},
  };
  for (const Case& c : cases) {
    SdlAudio audio;
    ASSERT_TRUE(audio.HasDevice());
    audio.Load("SEARCHING", Tone(5));
    for (bool loop : c.plays) audio.Play("SEARCHING", loop);
    if (c.stop) audio.Stop("SEARCHING");
    // Channel -1 makes SDL_mixer count the playing channels, so a second voice left behind shows
    // here even where IsPlaying gives the expected answer.
    EXPECT_EQ(Mix_Playing(-1), c.channels_after) << c.what;
    EXPECT_EQ(audio.IsPlaying("SEARCHING"), c.channels_after > 0) << c.what;
  }
}

TEST(SdlAudio, ReloadingAPlayingSoundStopsTheOldOne) {
  SdlAudio audio;
  audio.Load("MUSIC", Tone(0.5));
  audio.Play("MUSIC", true);
  audio.Load("MUSIC", Tone(0.25));
  EXPECT_FALSE(audio.IsPlaying("MUSIC"));
  audio.Play("MUSIC", true);
  EXPECT_TRUE(audio.IsPlaying("MUSIC"));
}

TEST(SdlAudio, UnknownAndEmptySoundsAreIgnored) {
  SdlAudio audio;
  audio.Load("EMPTY", SoundData{});
  audio.Load("BAD_RATE", SoundData{0, {1, 2, 3}});
  audio.Play("EMPTY", true);
  audio.Play("NEVER_LOADED", false);
  audio.Stop("NEVER_LOADED");
  EXPECT_FALSE(audio.IsPlaying("EMPTY"));
  EXPECT_FALSE(audio.IsPlaying("NEVER_LOADED"));
}

TEST(SdlAudio, WithoutADeviceTheGameCarriesOnSilently) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied, because the pointer from getenv may no longer hold the old value once setenv has run.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // The inner scope destroys the player while the bad driver name is still set, before the
    // environment is restored.
    SdlAudio audio;
    EXPECT_FALSE(audio.HasDevice());
    audio.Load("TIMER", Tone(0.1));
    audio.Play("TIMER", true);
    EXPECT_FALSE(audio.IsPlaying("TIMER"));
    audio.StopAll();
  }
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlHaptics, NoRumbleDeviceMeansNothingHappens) {
  SdlHaptics haptics;
  haptics.Vibrate(200);
  haptics.Vibrate(-5);
  SUCCEED();
}

}  // namespace
}  // namespace ludo::platform::sdl
