#pragma once
// Headless games on the phone played to their end through the rule book, for balance checks and
// benchmarks. Every seat is played by a policy: the computer opponent's heuristics, or a random
// mover that picks any movable pawn.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rules/Game.h"

namespace ludo::rules {

enum class SeatPolicy { Heuristic, Random };
const char* PolicyName(SeatPolicy policy);  // "heuristic", "random"
std::optional<SeatPolicy> ParsePolicy(std::string_view name);

struct DiceListStats {
  std::int64_t draws = 0;
  std::int64_t sixes = 0;
};
using DiceStats = std::array<DiceListStats, kDiceListCount>;  // indexed by DiceList

struct GameRecord {
  int turns = 0;                    // turns given (values drawn), extra turns included
  std::vector<RankEntry> ranking;   // sorted by rank
  DiceStats dice{};
};

// Plays one game of `players` (2 or 4) seats; `policies` are in seat order (missing seats play
// the heuristics).
GameRecord SimulateGame(int players, std::span<const SeatPolicy> policies, Rng& rng);

struct SeatSummary {
  int seat = 0;  // table position
  SeatPolicy policy = SeatPolicy::Heuristic;
  std::int64_t wins = 0;
  std::vector<std::int64_t> ranks;  // ranks[r - 1]: games finished at rank r
};

struct SimulationSummary {
  std::int64_t games = 0;
  int players = 0;
  std::uint64_t seed = 0;
  std::int64_t turns = 0;  // over all games
  std::vector<SeatSummary> seats;
  DiceStats dice{};
  double TurnsPerGame() const { return games ? static_cast<double>(turns) / static_cast<double>(games) : 0.0; }
};

// Plays `games` games; game i is seeded with DeriveSeed(seed, i), so the summary depends on the
// seed alone, whatever the number of threads. `jobs` threads share the games (at least one);
// `finished`, when given, counts the games played so far, for a progress display on another thread.
SimulationSummary SimulateGames(std::int64_t games, int players, std::span<const SeatPolicy> policies,
                                std::uint64_t seed, int jobs = 1, std::atomic<std::int64_t>* finished = nullptr);

}  // namespace ludo::rules
