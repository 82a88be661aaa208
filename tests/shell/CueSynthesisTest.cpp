/*
 * Checks the synthesised cues on two levels. SynthesizeCue is run over the whole kAudioCues table,
 * and the samples are judged for length, loudness, quiet edges, repeatability, looping and
 * difference from one another. The steps beneath are then tested alone with hand-made input:
 * Render, which turns timed notes into samples, and ToPcm, which scales floats to 16-bit values.
 * The tests share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "SoundMeasures.h"
#include "shell/audio/CueRecipes.h"
#include "shell/audio/Synth.h"

namespace ludo::shell {

// Names the cue in test output instead of dumping its bytes.
void PrintTo(const AudioCueInfo& info, std::ostream* os) { *os << info.source; }

namespace {

using testing::BandProfile;
using testing::PeakOf;
using testing::ProfileDistance;

class EveryCue : public ::testing::TestWithParam<AudioCueInfo> {};

TEST_P(EveryCue, IsShortAudibleUnclippedAndStartsAndEndsInSilence) {
  const platform::SoundData sound = SynthesizeCue(GetParam().cue);
  ASSERT_EQ(sound.sample_rate, synth::kSampleRate);
  const double seconds = static_cast<double>(sound.mono.size()) / sound.sample_rate;
  EXPECT_GE(seconds, 0.03);
  EXPECT_LE(seconds, 2.5);

  const int peak = PeakOf(sound.mono);
  // The peak must lie between 9831 and 29490 of the 32767 a 16-bit sample can hold.
  EXPECT_GT(peak, 32767 * 0.3) << "too quiet to hear over the game";
  EXPECT_LT(peak, 32767 * 0.9) << "no headroom left: it would clip when mixed";

  // A hard edge clicks in the speaker.
  EXPECT_LT(std::abs(sound.mono.front()), 100);
  EXPECT_LT(std::abs(sound.mono.back()), 100);
}

TEST_P(EveryCue, RendersTheSameSamplesEveryTime) {
  // Two separate renders are compared, so a recipe that kept state between calls or drew on an
  // unseeded random source would fail here.
  EXPECT_EQ(SynthesizeCue(GetParam().cue).mono, SynthesizeCue(GetParam().cue).mono);
}

// Each cue's source becomes the test's suffix, so it must be unique and hold only letters, digits
// and underscores, as GoogleTest demands of parameter names.
INSTANTIATE_TEST_SUITE_P(Cues, EveryCue, ::testing::ValuesIn(kAudioCues),
                         [](const ::testing::TestParamInfo<AudioCueInfo>& cue) { return std::string(cue.param.source); });

TEST(CueSynthesis, EveryPairOfCuesSoundsDifferent) {
  std::vector<std::vector<double>> profiles;
  std::vector<size_t> lengths;
  for (const auto& info : kAudioCues) {
    const auto sound = SynthesizeCue(info.cue);
    profiles.push_back(BandProfile(sound.mono, sound.sample_rate));
    lengths.push_back(sound.mono.size());
  }
  for (size_t i = 0; i < profiles.size(); ++i) {
    for (size_t j = i + 1; j < profiles.size(); ++j) {
      const double distance = ProfileDistance(profiles[i], profiles[j]);
      // The longer length is divided by the shorter, so the ratio is at least 1 in either order.
      // Lengths of 30000 and 20000 samples give exactly 1.5, which is not enough: that pair must
      // differ in spectrum.
      const double length_ratio =
          static_cast<double>(std::max(lengths[i], lengths[j])) / static_cast<double>(std::min(lengths[i], lengths[j]));
      EXPECT_TRUE(distance > 5.0 || length_ratio > 1.5)
          << kAudioCues[i].source << " and " << kAudioCues[j].source << " are too alike: spectra " << distance
          << " dB apart, lengths in ratio " << length_ratio;
    }
  }
}

TEST(CueSynthesis, OnlyTheMatchmakingCueLoopsAndItJoinsSeamlessly) {
  for (const auto& info : kAudioCues) EXPECT_EQ(info.loop, info.cue == AUDIO::SEARCHING_PLAYER) << info.source;

  const auto loop = SynthesizeCue(AUDIO::SEARCHING_PLAYER).mono;
  // Every note has died away before the loop starts again: the last 20 ms are near silence.
  const size_t tail = synth::kSampleRate / 50;
  const std::vector<int16_t> end(loop.end() - static_cast<long>(tail), loop.end());
  EXPECT_LT(PeakOf(end), PeakOf(loop) / 20);
}

TEST(CueSynthesis, UnknownValueHasNoSound) {
  // Cue values run from 0 to kAudioCueCount - 1, so the count itself is the first value with no
  // recipe.
  EXPECT_TRUE(SynthesizeCue(static_cast<AUDIO>(kAudioCueCount)).mono.empty());
}

TEST(PcmConversion, NormalisesToThePeakWithoutClipping) {
  struct Case {
    std::vector<float> in;
    double peak;
    std::vector<int16_t> out;
  };
  // The scale is the wanted peak over the loudest input, times 32767. In the second row 3.0 / 6.0
  // * 32767 = 16383.5, which rounds to 16384. The silent row has a loudest value of 0 and must not
  // divide by it.
  const Case cases[] = {
      {{0.0f, 0.5f, -0.25f}, 0.5, {0, 16384, -8192}},  // quiet input is raised to the peak
      {{3.0f, -6.0f}, 1.0, {16384, -32767}},           // loud input is lowered, never wrapped
      {{0.0f, 0.0f}, 0.8, {0, 0}},                     // silence stays silence
      {{1.0f}, 2.0, {32767}},                          // a peak above full scale is held at full scale
  };
  for (const Case& c : cases) EXPECT_EQ(synth::ToPcm(c.in, c.peak).mono, c.out);
}

TEST(Synthesis, NoteSoundsOnlyWithinItsTimeAndAtItsPitch) {
  synth::Cue cue{.length = 0.5};
  cue.notes.push_back({.start = 0.1, .length = 0.2, .freq = 1000, .attack = 0.01, .release = 0.01});
  const auto samples = synth::Render(cue);
  ASSERT_EQ(samples.size(), static_cast<size_t>(0.5 * synth::kSampleRate));

  auto energy = [&](double from, double to) {
    double sum = 0;
    for (size_t i = static_cast<size_t>(from * synth::kSampleRate); i < static_cast<size_t>(to * synth::kSampleRate); ++i)
      sum += samples[i] * samples[i];
    return sum;
  };
  // Exact zero is meant: the note fills 0.1 s to 0.3 s and must leave the samples around it
  // untouched. The middle window stays 0.02 s inside both ends to miss the attack and release.
  EXPECT_EQ(energy(0, 0.1), 0);
  EXPECT_GT(energy(0.12, 0.28), 1000);
  EXPECT_EQ(energy(0.3, 0.5), 0);

  // 1 kHz for 0.16 s crosses zero about 320 times.
  int crossings = 0;
  // Starts one sample late because each step looks back at i - 1. An octave too high would count
  // about 640.
  for (size_t i = static_cast<size_t>(0.12 * synth::kSampleRate) + 1; i < static_cast<size_t>(0.28 * synth::kSampleRate); ++i)
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  EXPECT_NEAR(crossings, 320, 4);
}

}  // namespace
}  // namespace ludo::shell
