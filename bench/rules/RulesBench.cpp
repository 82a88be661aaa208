// The rule book alone: complete games on the phone played to their end, on one core.
#include <benchmark/benchmark.h>

#include <array>

#include "rules/Simulation.h"

namespace {

using namespace ludo::rules;

void PlayGames(benchmark::State& state, int players, std::span<const SeatPolicy> policies) {
  std::uint64_t game = 0;
  std::int64_t turns = 0;
  for (auto _ : state) {
    Rng rng(DeriveSeed(1, game++));
    const GameRecord record = SimulateGame(players, policies, rng);
    turns += record.turns;
    benchmark::DoNotOptimize(record.ranking.data());
  }
  state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["turns_per_game"] = static_cast<double>(turns) / static_cast<double>(state.iterations());
}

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

}  // namespace

BENCHMARK_MAIN();
