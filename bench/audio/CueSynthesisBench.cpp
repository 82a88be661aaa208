// Start-up cost of the sound cues: every cue is synthesised once when the game starts.
#include <benchmark/benchmark.h>

#include "shell/audio/CueRecipes.h"

namespace {

// Times turning cue recipes into sample buffers, once over the whole kAudioCues table and once per
// cue chosen by the benchmark's argument. Summing the buffer sizes gives DoNotOptimize a result
// that depends on every synthesis.
void BM_SynthesizeAllCues(benchmark::State& state) {
  for (auto _ : state) {
    size_t samples = 0;
    for (const auto& info : ludo::shell::kAudioCues) samples += ludo::shell::SynthesizeCue(info.cue).mono.size();
    benchmark::DoNotOptimize(samples);
  }
}
BENCHMARK(BM_SynthesizeAllCues)->Unit(benchmark::kMillisecond);

void BM_SynthesizeCue(benchmark::State& state) {
  const auto cue = static_cast<ludo::shell::AUDIO>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ludo::shell::SynthesizeCue(cue));
  // The argument serves as both enum value and table index, so the label fits only while
  // kAudioCues follows the order of AUDIO.
  state.SetLabel(std::string(ludo::shell::kAudioCues[static_cast<size_t>(state.range(0))].source));
}
BENCHMARK(BM_SynthesizeCue)->DenseRange(0, ludo::shell::kAudioCueCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
