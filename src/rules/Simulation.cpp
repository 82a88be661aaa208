#include "rules/Simulation.h"

namespace ludo::rules {
namespace {
// A game that somehow never ends is cut off here rather than hanging a batch.
constexpr int kTurnLimit = 100000;
}  // namespace

const char* PolicyName(SeatPolicy policy) { return policy == SeatPolicy::Random ? "random" : "heuristic"; }

std::optional<SeatPolicy> ParsePolicy(std::string_view name) {
  if (name == "heuristic") return SeatPolicy::Heuristic;
  if (name == "random") return SeatPolicy::Random;
  return std::nullopt;
}

GameRecord SimulateGame(int players, std::span<const SeatPolicy> policies, Rng& rng) {
  const GameSetup setup = GameSetup::ForPlayers(players);
  std::array<SeatPolicy, kHomeCount> policyAt{};
  for (std::size_t i = 0; i < setup.positions.size(); ++i)
    policyAt[static_cast<std::size_t>(setup.positions[i])] = i < policies.size() ? policies[i] : SeatPolicy::Heuristic;

  LocalGame game(setup);
  GameRecord record;
  while (record.turns < kTurnLimit) {
    const std::optional<TurnStart> turn = game.GetPlayerTurn(rng);
    if (!turn) break;
    const int value = turn->DiceNumber;
    record.turns += 1;
    DiceListStats& stats = record.dice[static_cast<std::size_t>(turn->list)];
    stats.draws += 1;
    if (value == 6) stats.sixes += 1;

    const RollResult roll = game.OnDiceRolled(value);
    if (roll.voidRoll || roll.movable.empty()) continue;
    int pawn = roll.movable.candidates.front();
    if (!roll.movable.forced) {
      if (policyAt[static_cast<std::size_t>(turn->Pos)] == SeatPolicy::Heuristic) {
        pawn = game.DecideComputerMove(value, roll.movable).choice.value_or(pawn);
      } else {
        pawn = roll.movable.candidates[rng.Below(static_cast<std::uint32_t>(roll.movable.candidates.size()))];
      }
    }
    (void)game.MovePawn(pawn, value);
  }
  record.ranking = game.Ranking();
  return record;
}

SimulationSummary SimulateGames(std::int64_t games, int players, std::span<const SeatPolicy> policies,
                                std::uint64_t seed) {
  const GameSetup setup = GameSetup::ForPlayers(players);
  SimulationSummary summary;
  summary.games = games;
  summary.players = static_cast<int>(setup.positions.size());
  summary.seed = seed;
  for (std::size_t i = 0; i < setup.positions.size(); ++i) {
    SeatSummary seat;
    seat.seat = setup.positions[i];
    seat.policy = i < policies.size() ? policies[i] : SeatPolicy::Heuristic;
    seat.ranks.assign(setup.positions.size(), 0);
    summary.seats.push_back(seat);
  }
  for (std::int64_t g = 0; g < games; ++g) {
    Rng rng(DeriveSeed(seed, static_cast<std::uint64_t>(g)));
    const GameRecord record = SimulateGame(players, policies, rng);
    summary.turns += record.turns;
    for (std::size_t l = 0; l < record.dice.size(); ++l) {
      summary.dice[l].draws += record.dice[l].draws;
      summary.dice[l].sixes += record.dice[l].sixes;
    }
    for (const RankEntry& entry : record.ranking) {
      for (SeatSummary& seat : summary.seats) {
        if (seat.seat != entry.Pos) continue;
        if (entry.Rank >= 1 && entry.Rank <= static_cast<int>(seat.ranks.size())) seat.ranks[static_cast<std::size_t>(entry.Rank - 1)] += 1;
        if (entry.Rank == 1) seat.wins += 1;
      }
    }
  }
  return summary;
}

}  // namespace ludo::rules
