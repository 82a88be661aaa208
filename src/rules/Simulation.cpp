/*
 * Plays whole games through LocalGame without a screen and sums up the outcomes. One game is a
 * loop of draw, roll, choice and move, fed by a single generator, and yields a record of turns,
 * dice and ranking. For a series, threads claim blocks of game numbers from a shared counter, seed
 * a generator for each game and add its record to a summary of their own. The partial summaries
 * are merged once the threads have ended, so the totals need no lock.
 */
#include "rules/Simulation.h"

#include <algorithm>
#include <thread>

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

// The generator serves both the dice and the random mover, so adding, dropping or reordering a
// draw changes the rest of the game for a given seed.
GameRecord SimulateGame(int players, std::span<const SeatPolicy> policies, Rng& rng) {
  const GameSetup setup = GameSetup::ForPlayers(players);
  // Policies arrive in seat order, but a turn names a table position, so they are indexed by
  // position here.
  std::array<SeatPolicy, kHomeCount> policyAt{};
  for (std::size_t i = 0; i < setup.positions.size(); ++i)
    policyAt[static_cast<std::size_t>(setup.positions[i])] = i < policies.size() ? policies[i] : SeatPolicy::Heuristic;

  LocalGame game(setup);
  GameRecord record;
  // Counted in locals and handed over at the end: the record lives in the caller's memory. Each
  // list's draws and sixes share one word (draws above, sixes below), a game being far shorter
  // than 2^32 turns.
  int turns = 0;
  std::array<std::uint64_t, kDiceListCount> drawn{};
  while (turns < kTurnLimit) {
    const std::optional<TurnStart> turn = game.GetPlayerTurn(rng);
    if (!turn) break;
    const int value = turn->DiceNumber;
    turns += 1;
    // A six adds 0x100000001, any other value 0x100000000: three draws with one six leave 3 above
    // and 1 below.
    drawn[static_cast<std::size_t>(turn->list)] += std::uint64_t{1} << 32 | static_cast<std::uint64_t>(value == 6);

    const RollResult roll = game.OnDiceRolled(value);
    if (roll.voidRoll || roll.movable.empty()) continue;
    int pawn = roll.movable.candidates.front();
    if (!roll.movable.forced) {
      if (policyAt[static_cast<std::size_t>(turn->Pos)] == SeatPolicy::Heuristic) {
        // A negative choice means no pick; the first candidate, set above, then stands.
        const int choice = game.ComputerPawn(value, roll.movable);
        pawn = choice >= 0 ? choice : pawn;
      } else {
        pawn = roll.movable.candidates[rng.Below(static_cast<std::uint32_t>(roll.movable.candidates.size()))];
      }
    }
    game.PlayMove(pawn, value);
  }
  record.turns = turns;
  for (std::size_t l = 0; l < drawn.size(); ++l) {
    record.dice[l].draws = static_cast<std::int64_t>(drawn[l] >> 32);
    record.dice[l].sixes = static_cast<std::int64_t>(drawn[l] & 0xFFFFFFFFu);
  }
  record.ranking = game.Ranking();
  return record;
}

namespace {

SimulationSummary EmptySummary(const GameSetup& setup, std::span<const SeatPolicy> policies) {
  SimulationSummary summary;
  summary.players = static_cast<int>(setup.positions.size());
  for (std::size_t i = 0; i < setup.positions.size(); ++i) {
    SeatSummary seat;
    seat.seat = setup.positions[i];
    seat.policy = i < policies.size() ? policies[i] : SeatPolicy::Heuristic;
    seat.ranks.assign(setup.positions.size(), 0);
    summary.seats.push_back(seat);
  }
  return summary;
}

// Entries are matched to seats by table position, not by index. Rank 1 counts both in ranks[0] and
// in wins; a rank outside 1 to the number of seats is left out of the rank counts.
void Add(SimulationSummary& summary, const GameRecord& record) {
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

// Every field is a count, so partial summaries add up to the same totals in any order.
void Merge(SimulationSummary& into, const SimulationSummary& part) {
  // Games and seed are not merged, since SimulateGames sets them once on the total. Seats are
  // paired by index, which holds because both sides come from EmptySummary with the same setup.
  into.turns += part.turns;
  for (std::size_t l = 0; l < into.dice.size(); ++l) {
    into.dice[l].draws += part.dice[l].draws;
    into.dice[l].sixes += part.dice[l].sixes;
  }
  for (std::size_t s = 0; s < into.seats.size(); ++s) {
    into.seats[s].wins += part.seats[s].wins;
    for (std::size_t r = 0; r < into.seats[s].ranks.size(); ++r) into.seats[s].ranks[r] += part.seats[s].ranks[r];
  }
}

// Games are handed out in blocks so threads that draw long games take fewer blocks.
constexpr std::int64_t kBlock = 256;

}  // namespace

SimulationSummary SimulateGames(std::int64_t games, int players, std::span<const SeatPolicy> policies,
                                std::uint64_t seed, int jobs, std::atomic<std::int64_t>* finished) {
  const GameSetup setup = GameSetup::ForPlayers(players);
  SimulationSummary summary = EmptySummary(setup, policies);
  summary.games = games;
  summary.seed = seed;

  std::atomic<std::int64_t> next{0};
  auto work = [&](SimulationSummary& part) {
    for (;;) {
      // Each fetch_add hands a block to one thread only. Relaxed order is enough: the counter
      // guards no other data, and the parts are read after the joins.
      const std::int64_t first = next.fetch_add(kBlock, std::memory_order_relaxed);
      if (first >= games) return;
      const std::int64_t last = std::min(games, first + kBlock);
      for (std::int64_t g = first; g < last; ++g) {
        Rng rng(DeriveSeed(seed, static_cast<std::uint64_t>(g)));
        Add(part, SimulateGame(players, policies, rng));
      }
      if (finished) finished->fetch_add(last - first, std::memory_order_relaxed);
    }
  };

  // Rounded up: 1000 games make (1000 + 255) / 256 = 4 blocks, the last with 232 games, so a fifth
  // thread would find no work.
  const std::int64_t useful = (games + kBlock - 1) / kBlock;
  const int threads = static_cast<int>(std::clamp<std::int64_t>(jobs, 1, useful));
  std::vector<SimulationSummary> parts(static_cast<std::size_t>(threads), EmptySummary(setup, policies));
  {
    // Leaving this scope joins the jthreads, so the parts are complete before the merge below.
    std::vector<std::jthread> workers;
    for (int t = 1; t < threads; ++t) workers.emplace_back([&, t] { work(parts[static_cast<std::size_t>(t)]); });
    work(parts[0]);
  }
  for (const SimulationSummary& part : parts) Merge(summary, part);
  return summary;
}

}  // namespace ludo::rules
