// The rule book alone: complete games on the phone played to their end, on one core, next to a bare
// loop of the same rules (BareLoop.h) as the reference for what a turn can cost. The summary at the
// end gives each game's time per turn as a multiple of the bare loop's, from the same run (medians
// when repeated: --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "BareLoop.h"
#include "rules/Simulation.h"

namespace {

using namespace ludo::rules;

void CountTurns(benchmark::State& state, std::int64_t turns) {
  state.counters["games_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["turns_per_game"] = static_cast<double>(turns) / static_cast<double>(state.iterations());
  state.counters["time_per_turn"] = benchmark::Counter(
      static_cast<double>(turns), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PlayGames(benchmark::State& state, int players, std::span<const SeatPolicy> policies) {
  std::uint64_t game = 0;
  std::int64_t turns = 0;
  for (auto _ : state) {
    Rng rng(DeriveSeed(1, game++));
    const GameRecord record = SimulateGame(players, policies, rng);
    turns += record.turns;
    benchmark::DoNotOptimize(record.ranking.data());
  }
  CountTurns(state, turns);
}

constexpr std::array<SeatPolicy, 4> kFourRandom{SeatPolicy::Random, SeatPolicy::Random, SeatPolicy::Random,
                                                SeatPolicy::Random};

// The reference only counts when it plays the rule book's games: the same seeds must give the same
// turns and ranks.
bool BareLoopPlaysTheSameGames() {
  for (std::uint64_t g = 0; g < 2000; ++g) {
    Rng product(DeriveSeed(7, g)), reference(DeriveSeed(7, g));
    const GameRecord record = SimulateGame(4, kFourRandom, product);
    const bare::BareGame game = bare::PlayRandomGame(reference);
    if (record.turns != game.turns) return false;
    for (const RankEntry& entry : record.ranking)
      if (game.rank[static_cast<std::size_t>(entry.Pos)] != entry.Rank) return false;
  }
  return true;
}

void BM_BareLoopFourRandom(benchmark::State& state) {
  static const bool same = BareLoopPlaysTheSameGames();
  if (!same) {
    state.SkipWithError("the bare loop plays other games than the rule book");
    return;
  }
  std::uint64_t game = 0;
  std::int64_t turns = 0;
  for (auto _ : state) {
    Rng rng(DeriveSeed(1, game++));
    const bare::BareGame result = bare::PlayRandomGame(rng);
    turns += result.turns;
    benchmark::DoNotOptimize(result.rank.data());
  }
  CountTurns(state, turns);
}
BENCHMARK(BM_BareLoopFourRandom);

void BM_FourPlayerRandomGame(benchmark::State& state) { PlayGames(state, 4, kFourRandom); }
BENCHMARK(BM_FourPlayerRandomGame);

void BM_FourPlayerHeuristicGame(benchmark::State& state) {
  constexpr std::array<SeatPolicy, 4> kPolicies{SeatPolicy::Heuristic, SeatPolicy::Heuristic, SeatPolicy::Heuristic,
                                                SeatPolicy::Heuristic};
  PlayGames(state, 4, kPolicies);
}
BENCHMARK(BM_FourPlayerHeuristicGame);

void BM_TwoPlayerHeuristicGame(benchmark::State& state) {
  constexpr std::array<SeatPolicy, 2> kPolicies{SeatPolicy::Heuristic, SeatPolicy::Heuristic};
  PlayGames(state, 2, kPolicies);
}
BENCHMARK(BM_TwoPlayerHeuristicGame);

void BM_HeuristicAgainstThreeRandom(benchmark::State& state) {
  constexpr std::array<SeatPolicy, 4> kPolicies{SeatPolicy::Heuristic, SeatPolicy::Random, SeatPolicy::Random,
                                                SeatPolicy::Random};
  PlayGames(state, 4, kPolicies);
}
BENCHMARK(BM_HeuristicAgainstThreeRandom);

// One decision of the computer in a crowded middle game.
void BM_ComputerDecision(benchmark::State& state) {
  const PawnPositions pawns{-1, 12, 20, 49};
  const std::array<int, 9> opponents{3, 9, 17, 18, 25, 31, 44, 47, -1};
  const OpponentSet set(opponents);
  int dice = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecideComputerMove(pawns, set, dice));
    dice = dice % 6 + 1;
  }
}
BENCHMARK(BM_ComputerDecision);

// The console table, then the time per turn of every game against the bare loop's. Repeated runs
// are summarised by their medians; a single run stands for itself.
class TurnCostReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      const auto counter = run.counters.find("time_per_turn");
      if (run.error_occurred || counter == run.counters.end()) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      Entry& entry = entries_[run.run_name.function_name];
      if (median || !entry.median) entry = {counter->second.value, median};
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto reference = entries_.find("BM_BareLoopFourRandom");
    if (reference == entries_.end() || reference->second.seconds <= 0) return;
    std::printf("\nTime per turn against the bare loop (%s):\n",
                reference->second.median ? "medians" : "one run");
    for (const auto& [name, entry] : entries_)
      std::printf("  %-32s %6.1f ns  %5.2fx\n", name.c_str(), entry.seconds * 1e9,
                  entry.seconds / reference->second.seconds);
  }

 private:
  struct Entry {
    double seconds = 0;
    bool median = false;
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const auto colour =
      isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None;
  TurnCostReporter reporter(static_cast<benchmark::ConsoleReporter::OutputOptions>(
      benchmark::ConsoleReporter::OO_Tabular | colour));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
