#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "shell/audio/CueBank.h"
#include "shell/audio/CueRecipes.h"

namespace ludo::shell {
namespace {

// A stand-in synthesiser: one sample holding the cue's number, and a count of calls per cue.
struct CountingSynth {
  std::array<std::atomic<int>, kAudioCueCount> calls{};
  platform::SoundData operator()(AUDIO cue) {
    ++calls[static_cast<size_t>(cue)];
    return {44100, {static_cast<int16_t>(cue)}};
  }
};

TEST(CueBank, HandsOverEveryCueSynthesisedOnceWhoeverGotToItFirst) {
  CountingSynth synth;
  {
    CueBank bank([&](AUDIO cue) { return synth(cue); });
    // From the last cue back, so the caller and the worker meet somewhere in the middle.
    for (int i = kAudioCueCount - 1; i >= 0; --i) {
      const auto cue = static_cast<AUDIO>(i);
      EXPECT_EQ(bank.Take(cue).mono, std::vector<int16_t>{static_cast<int16_t>(i)});
    }
  }
  for (int i = 0; i < kAudioCueCount; ++i) EXPECT_EQ(synth.calls[static_cast<size_t>(i)], 1) << i;
}

TEST(CueBank, ACueTheWorkerHasNotReachedIsMadeAtOnceByTheCaller) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const std::thread::id caller = std::this_thread::get_id();
  std::array<std::thread::id, kAudioCueCount> made_on{};
  {
    CueBank bank([&](AUDIO cue) {
      // The worker starts with the first cue and is held there.
      if (cue == kAudioCues[0].cue) released.wait();
      made_on[static_cast<size_t>(cue)] = std::this_thread::get_id();
      return platform::SoundData{44100, {1}};
    });
    EXPECT_EQ(bank.Take(AUDIO::CLOCK_TICK).mono.size(), 1u);
    EXPECT_EQ(made_on[static_cast<size_t>(AUDIO::CLOCK_TICK)], caller);
    release.set_value();
    EXPECT_EQ(bank.Take(kAudioCues[0].cue).mono.size(), 1u);  // waits for the worker, or makes it
  }
}

TEST(CueBank, GoesAwayWhileTheWorkerIsBusy) {
  std::atomic<int> made{0};
  {
    CueBank bank([&](AUDIO) {
      ++made;
      return platform::SoundData{};
    });
  }
  EXPECT_LE(made.load(), kAudioCueCount);
}

TEST(CueBank, TheRealRecipesComeOutAsSynthesisedDirectly) {
  CueBank bank(SynthesizeCue);
  for (const AudioCueInfo& info : kAudioCues) {
    EXPECT_EQ(bank.Take(info.cue).mono, SynthesizeCue(info.cue).mono) << info.source;
  }
}

}  // namespace
}  // namespace ludo::shell
