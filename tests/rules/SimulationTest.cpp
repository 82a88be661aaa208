/*
 * Plays whole series of games with SimulateGames and checks that the totals agree with each other,
 * that a seed reproduces its result, and that seats are numbered as the rules expect. Ranks are
 * checked both ways, per seat and per rank, so a lost or doubled place shows up. The seeds are
 * fixed, which makes even the test of playing strength repeatable.
 */
#include "rules/Simulation.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace ludo::rules {
namespace {

TEST(SimulationTest, SummaryAddsUpAndDependsOnTheSeedAlone) {
  const std::vector<SeatPolicy> policies{SeatPolicy::Heuristic, SeatPolicy::Random};  // seats 3, 4 default
  const SimulationSummary a = SimulateGames(200, 4, policies, 5);
  const SimulationSummary b = SimulateGames(200, 4, policies, 5);
  // This has to be fatal, because the loops below index four seats.
  ASSERT_EQ(a.seats.size(), 4u);
  std::int64_t draws = 0;
  for (std::size_t l = 0; l < a.dice.size(); ++l) {
    // The draws are split over the entries of dice, and their sum must equal the turns, so each
    // turn stands for exactly one draw.
    draws += a.dice[l].draws;
    EXPECT_LE(a.dice[l].sixes, a.dice[l].draws);
    EXPECT_EQ(a.dice[l].draws, b.dice[l].draws);
    EXPECT_EQ(a.dice[l].sixes, b.dice[l].sixes);
  }
  EXPECT_EQ(draws, a.turns);
  EXPECT_EQ(a.turns, b.turns);
  const SeatPolicy expected[] = {SeatPolicy::Heuristic, SeatPolicy::Random, SeatPolicy::Heuristic, SeatPolicy::Heuristic};
  // The seat sums alone would miss two players sharing a rank in one game; adding up by rank
  // catches that.
  std::vector<std::int64_t> perRank(4, 0);
  for (std::size_t s = 0; s < 4; ++s) {
    const SeatSummary& seat = a.seats[s];
    EXPECT_EQ(seat.seat, static_cast<int>(s));
    EXPECT_EQ(seat.policy, expected[s]);
    EXPECT_EQ(seat.wins, seat.ranks[0]);
    EXPECT_EQ(std::accumulate(seat.ranks.begin(), seat.ranks.end(), std::int64_t{0}), 200);  // one rank per game
    EXPECT_EQ(seat.ranks, b.seats[s].ranks);
    for (std::size_t r = 0; r < 4; ++r) perRank[r] += seat.ranks[r];
  }
  EXPECT_EQ(perRank, (std::vector<std::int64_t>{200, 200, 200, 200}));  // each rank given once per game

  // Different seeds could in principle give equal totals; the check relies on seeds 5 and 6
  // differing here.
  const SimulationSummary other = SimulateGames(200, 4, policies, 6);
  EXPECT_NE(other.turns, a.turns);
}

// The index in seats is not the seat number: with two players, entry 1 describes seat 2.
TEST(SimulationTest, TwoPlayerSeriesUsesPositionsZeroAndTwo) {
  const SimulationSummary s = SimulateGames(50, 2, {}, 1);
  ASSERT_EQ(s.seats.size(), 2u);
  EXPECT_EQ(s.seats[0].seat, 0);
  EXPECT_EQ(s.seats[1].seat, 2);
  EXPECT_EQ(s.seats[0].wins + s.seats[1].wins, 50);
  EXPECT_GT(s.TurnsPerGame(), 50.0);
}

TEST(SimulationTest, ThreeSeatTableRanksEveryone) {
  const SimulationSummary s = SimulateGames(50, 3, {}, 2);
  ASSERT_EQ(s.seats.size(), 3u);
  std::vector<std::int64_t> perRank(3, 0);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(s.seats[i].seat, static_cast<int>(i));
    for (std::size_t r = 0; r < 3; ++r) perRank[r] += s.seats[i].ranks[r];
  }
  EXPECT_EQ(perRank, (std::vector<std::int64_t>{50, 50, 50}));
}

TEST(SimulationTest, TheComputerBeatsRandomMovers) {
  const std::vector<SeatPolicy> policies{SeatPolicy::Heuristic, SeatPolicy::Random, SeatPolicy::Random, SeatPolicy::Random};
  // The bar is 2000 * 4 / 10 = 800 wins, against about 500 expected from equal players.
  const SimulationSummary s = SimulateGames(2000, 4, policies, 1);
  // A quarter would be chance; the heuristics win well over a third of the games.
  EXPECT_GT(s.seats[0].wins, 2000 * 4 / 10);
}

TEST(SimulationTest, PolicyNames) {
  EXPECT_EQ(ParsePolicy("heuristic"), SeatPolicy::Heuristic);
  EXPECT_EQ(ParsePolicy("random"), SeatPolicy::Random);
  EXPECT_EQ(ParsePolicy("smart"), std::nullopt);
  EXPECT_STREQ(PolicyName(SeatPolicy::Random), "random");
  EXPECT_STREQ(PolicyName(SeatPolicy::Heuristic), "heuristic");
}

}  // namespace
}  // namespace ludo::rules
