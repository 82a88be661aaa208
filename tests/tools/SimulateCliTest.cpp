/*
 * Runs the simulate command through RunLudoctl and checks what comes back: the exit code, standard
 * output and standard error. The JSON tests parse the output into an ordered object, so the order
 * of the fields is tested along with their values. Two fields, the measured speed and the number
 * of jobs, can differ between otherwise equal runs and are erased before whole reports are
 * compared. The last two tests cover the plain table and the refusals, which must leave standard
 * output empty and name the offending argument on standard error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "SimulateCli.h"

namespace ludo::testing {
namespace {

using Json = nlohmann::ordered_json;

// Json is ordered_json here, so the keys come back in the order they were printed. With plain
// nlohmann::json they would be sorted by name and the shape checks below would fail.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(SimulateCliTest, SameSeedSameReportInItsExactShape) {
  const std::string args = "simulate --games 300 --players 4 --seed 7 --seat-policy heuristic --seat-policy random --json";
  const CliRun first = RunLudoctl(args);
  const CliRun second = RunLudoctl(args);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;

  Json a = Json::parse(first.out);
  Json b = Json::parse(second.out);
  EXPECT_EQ(Keys(a), (std::vector<std::string>{"games", "players", "seed", "turns_per_game", "games_per_second", "jobs", "seats", "dice"}));
  EXPECT_EQ(a["games"], 300);
  EXPECT_EQ(a["players"], 4);
  EXPECT_EQ(a["seed"], 7);
  EXPECT_TRUE(a["turns_per_game"].is_number());
  EXPECT_GT(a["games_per_second"].get<double>(), 0.0);

  ASSERT_EQ(a["seats"].size(), 4u);
  // The --seat-policy options are handed out in order: heuristic to seat 0, random to seat 1.
  // Seats 2 and 3 were given none and fall back to heuristic.
  const char* policies[] = {"heuristic", "random", "heuristic", "heuristic"};
  for (std::size_t s = 0; s < 4; ++s) {
    const Json& seat = a["seats"][s];
    EXPECT_EQ(Keys(seat), (std::vector<std::string>{"seat", "policy", "wins", "ranks"}));
    EXPECT_EQ(seat["seat"], s);
    EXPECT_EQ(seat["policy"], policies[s]);
    const auto ranks = seat["ranks"].get<std::vector<long>>();
    ASSERT_EQ(ranks.size(), 4u);
    EXPECT_EQ(seat["wins"], ranks[0]);
    // ranks[r] counts the games a seat finished at place r + 1. A seat takes one place in each
    // game, so its four counts add up to the 300 games, and its wins are the first of them.
    EXPECT_EQ(std::accumulate(ranks.begin(), ranks.end(), 0L), 300);
  }
  EXPECT_EQ(Keys(a["dice"]), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  long draws = 0;
  for (const auto& list : a["dice"]) {
    EXPECT_EQ(Keys(list), (std::vector<std::string>{"draws", "sixes"}));
    EXPECT_LE(list["sixes"].get<long>(), list["draws"].get<long>());
    draws += list["draws"].get<long>();
  }
  // One draw is one turn, so the draws of the five lists divided by the games must give the
  // reported average. The tolerance of 0.01 over 300 games allows a difference of about 3 draws.
  EXPECT_NEAR(static_cast<double>(draws) / 300.0, a["turns_per_game"].get<double>(), 0.01);

  // Everything but the measured speed repeats.
  a.erase("games_per_second");
  b.erase("games_per_second");
  EXPECT_EQ(a, b);

  const CliRun otherSeed = RunLudoctl("simulate --games 300 --players 4 --seed 8 --json");
  ASSERT_EQ(otherSeed.exitCode, 0);
  EXPECT_NE(Json::parse(otherSeed.out)["turns_per_game"], Json::parse(first.out)["turns_per_game"]);
}

// The games are shared among threads in blocks; a count that leaves a ragged last block and more
// threads than blocks must still give the report of a single thread.
TEST(SimulateCliTest, AnyNumberOfThreadsGivesTheSameReport) {
  // Runs the same 1300 games with the given number of jobs and returns the report without the two
  // fields that may depend on it. The jobs field is checked against the request before it goes.
  auto report = [](const std::string& jobs) {
    const CliRun run = RunLudoctl("simulate --games 1300 --players 4 --seed 11 --seat-policy random --json --jobs " + jobs);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Json out = Json::parse(run.out);
    EXPECT_EQ(out["jobs"], std::stoi(jobs));
    out.erase("games_per_second");
    out.erase("jobs");
    return out;
  };
  const Json one = report("1");
  for (const char* jobs : {"2", "3", "16"}) EXPECT_EQ(report(jobs), one) << "--jobs " << jobs;
}

// Two players sit at 0 and 2, not side by side. The policies follow the seats in play and not the
// board positions: the single random goes to seat 0, and seat 2 gets the default.
TEST(SimulateCliTest, TwoPlayersSitAtPositionsZeroAndTwo) {
  const CliRun run = RunLudoctl("simulate --games 40 --players 2 --seed 1 --seat-policy random --json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Json report = Json::parse(run.out);
  ASSERT_EQ(report["seats"].size(), 2u);
  EXPECT_EQ(report["seats"][0]["seat"], 0);
  EXPECT_EQ(report["seats"][0]["policy"], "random");
  EXPECT_EQ(report["seats"][1]["seat"], 2);
  EXPECT_EQ(report["seats"][1]["policy"], "heuristic");
  EXPECT_EQ(report["seats"][0]["ranks"].size(), 2u);
}

TEST(SimulateCliTest, ReadableTableWithoutJson) {
  const CliRun run = RunLudoctl("simulate --games 20 --players 4 --seed 3");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("20 games, 4 players, seed 3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("heuristic"), std::string::npos);
  EXPECT_NE(run.out.find("rank 4"), std::string::npos);
  EXPECT_NE(run.out.find("six rate"), std::string::npos);
}

TEST(SimulateCliTest, BadInputIsExplainedWithExitCodeTwo) {
  // Each command line is paired with a text its error message must contain. The sixth case gives
  // three policies to two players, and the seventh has a stray word, which is itself what the
  // message must quote.
  const std::pair<const char*, const char*> cases[] = {
      {"simulate --players 3", "--players"},
      {"simulate --games 0", "--games"},
      {"simulate --games many", "--games"},
      {"simulate --seed -1", "--seed"},
      {"simulate --seat-policy clever", "--seat-policy"},
      {"simulate --players 2 --seat-policy random --seat-policy random --seat-policy random", "--seat-policy"},
      {"simulate --games 1 surplus", "surplus"},
      {"simulate --jobs 0", "--jobs"},
      {"simulate --jobs lots", "--jobs"},
  };
  for (const auto& [args, mentions] : cases) {
    const CliRun run = RunLudoctl(args);
    EXPECT_EQ(run.exitCode, 2) << args;
    EXPECT_TRUE(run.out.empty()) << args;
    EXPECT_NE(run.err.find(mentions), std::string::npos) << args << ": " << run.err;
  }
}

}  // namespace
}  // namespace ludo::testing
