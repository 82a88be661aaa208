// The rule book alone: complete games on the phone played to their end, on one core, next to a bare
// loop of the same rules (BareLoop.h) as the reference for what a turn can cost. The summary at the
// end gives each game's time per turn as a multiple of the bare loop's, from the same run.
//
// The ratio has to hold still from run to run, so by default every benchmark is repeated, the
// repetitions of all of them are shuffled into one another (a slow drift of the machine then
// touches each alike), each starts after a warm-up, and the summary takes the fastest. Every
// iteration plays the same batch of games, so the turn mix never depends on how many iterations
// a run takes. Flags given on the command line override these defaults.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "BareLoop.h"
#include "rules/Simulation.h"

namespace {

using namespace ludo::rules;

// The games of one iteration, by seed: the same for every benchmark and every run.
constexpr std::uint64_t kSeriesSeed = 1;
constexpr std::size_t kBatchGames = 128;
const std::array<std::uint64_t, kBatchGames> kBatchSeeds = [] {
  std::array<std::uint64_t, kBatchGames> seeds{};
  for (std::size_t g = 0; g < kBatchGames; ++g) seeds[g] = DeriveSeed(kSeriesSeed, g);
  return seeds;
}();

void CountTurns(benchmark::State& state, std::int64_t turnsPerBatch) {
  const auto batches = static_cast<double>(state.iterations());
  const double games = batches * static_cast<double>(kBatchGames);
  const double turns = batches * static_cast<double>(turnsPerBatch);
  state.counters["games_per_second"] = benchmark::Counter(games, benchmark::Counter::kIsRate);
  state.counters["turns_per_game"] = static_cast<double>(turnsPerBatch) / static_cast<double>(kBatchGames);
  state.counters["time_per_turn"] =
      benchmark::Counter(turns, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PlayGames(benchmark::State& state, int players, std::span<const SeatPolicy> policies) {
  std::int64_t turns = 0;
  for (auto _ : state) {
    turns = 0;
    for (std::uint64_t seed : kBatchSeeds) {
      Rng rng(seed);
      const GameRecord record = SimulateGame(players, policies, rng);
      turns += record.turns;
      benchmark::DoNotOptimize(record.ranking.data());
    }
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
  std::int64_t turns = 0;
  for (auto _ : state) {
    turns = 0;
    for (std::uint64_t seed : kBatchSeeds) {
      Rng rng(seed);
      const bare::BareGame result = bare::PlayRandomGame(rng);
      turns += result.turns;
      benchmark::DoNotOptimize(result.rank.data());
    }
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

// The console table, then the time per turn of every game against the bare loop's. Of repeated
// runs the fastest stands for a benchmark: the work is the same in every repetition, so whatever
// makes one slower (another program on the core's other half, the host's own work) is noise, and
// under such load the games and the bare loop slow down by different amounts, which moves a
// median ratio far more than the fastest one. Only aggregates (--benchmark_report_aggregates_only)
// give the medians; a single run stands for itself.
class TurnCostReporter : public benchmark::ConsoleReporter {
 public:
  using ConsoleReporter::ConsoleReporter;

  void ReportRuns(const std::vector<Run>& reports) override {
    ConsoleReporter::ReportRuns(reports);
    for (const Run& run : reports) {
      const auto counter = run.counters.find("time_per_turn");
      if (run.error_occurred || counter == run.counters.end()) continue;
      Entry& entry = entries_[run.run_name.function_name];
      const double seconds = counter->second.value;
      if (run.run_type == Run::RT_Iteration) {
        entry.fastest = entry.runs == 0 ? seconds : std::min(entry.fastest, seconds);
        entry.runs += 1;
      } else if (run.aggregate_name == "median") {
        entry.median = seconds;
      }
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto reference = entries_.find("BM_BareLoopFourRandom");
    if (reference == entries_.end() || reference->second.Seconds() <= 0) return;
    const Entry& bare = reference->second;
    const bool both = bare.runs > 1 && bare.median > 0;  // the medians beside, for comparison
    std::printf("\nTime per turn against the bare loop (%s%s):\n", bare.Kind().c_str(), both ? "; medians beside" : "");
    for (const auto& [name, entry] : entries_) {
      std::printf("  %-32s %6.1f ns  %5.2fx", name.c_str(), entry.Seconds() * 1e9, entry.Seconds() / bare.Seconds());
      if (both && entry.median > 0)
        std::printf("   median %6.1f ns  %5.2fx", entry.median * 1e9, entry.median / bare.median);
      std::printf("\n");
    }
  }

 private:
  struct Entry {
    double fastest = 0;
    int runs = 0;
    double median = 0;
    double Seconds() const { return runs > 0 ? fastest : median; }
    std::string Kind() const {
      if (runs > 1) return "fastest of " + std::to_string(runs) + " repetitions";
      return runs == 1 ? "one run" : "medians";
    }
  };
  std::map<std::string, Entry> entries_;
};

// The defaults come first, so that the same flags given on the command line win.
std::vector<char*> WithDefaults(int argc, char** argv) {
  static char repetitions[] = "--benchmark_repetitions=21";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char minTime[] = "--benchmark_min_time=0.1";
  static char warmUp[] = "--benchmark_min_warmup_time=0.05";
  std::vector<char*> args{argv[0], repetitions, interleaving, minTime, warmUp};
  args.insert(args.end(), argv + 1, argv + argc);
  args.push_back(nullptr);
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args = WithDefaults(argc, argv);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  const auto colour =
      isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None;
  TurnCostReporter reporter(static_cast<benchmark::ConsoleReporter::OutputOptions>(
      benchmark::ConsoleReporter::OO_Tabular | colour));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
