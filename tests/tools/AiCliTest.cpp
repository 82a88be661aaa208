/*
 * Runs `ludoctl ai` as a separate process and checks how it explains its choice of pawn. Each test
 * hands a command line to RunLudoctl and judges the exit code and the two output streams. One
 * table pins the JSON for accepted positions, a single run covers the readable form, and a second
 * table covers refused arguments, which must exit with 2.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "SimulateCli.h"

namespace ludo::testing {
namespace {

TEST(AiCliTest, ExplainsOneDecisionPerRule) {
  struct Case {
    const char* args;
    const char* json;
  };
  // Each position leads to a different rule name. With dice 4, pawn 0 goes from 10 to 14, where
  // the opponent stands, so "kill" is expected; with dice 3, pawn 1 goes from 53 to 56, giving
  // "winbox". With no candidates, the choice is null.
  const Case cases[] = {
      {"--dice 3 --pawns 10,-1,-1,-1", R"({"candidates":[0],"forced":true,"choice":0,"rule":"forced"})"},
      {"--dice 4 --pawns 10,30,-1,-1 --opponents 14", R"({"candidates":[0,1],"forced":false,"choice":0,"rule":"kill"})"},
      {"--dice 6 --pawns -1,-1,-1,-1", R"({"candidates":[0,1,2,3],"forced":false,"choice":0,"rule":"open"})"},
      {"--dice 3 --pawns 20,53,-1,-1", R"({"candidates":[0,1],"forced":false,"choice":1,"rule":"winbox"})"},
      {"--dice 2 --pawns 20,30,-1,-1 --opponents 17", R"({"candidates":[0,1],"forced":false,"choice":0,"rule":"danger"})"},
      {"--dice 3 --pawns 5,30,-1,-1", R"({"candidates":[0,1],"forced":false,"choice":0,"rule":"safe"})"},
      {"--dice 1 --pawns 8,30,-1,-1 --opponents 5", R"({"candidates":[0,1],"forced":false,"choice":0,"rule":"follow"})"},
      {"--dice 1 --pawns 5,30,-1,-1", R"({"candidates":[0,1],"forced":false,"choice":1,"rule":"highest"})"},
      {"--dice 3 --pawns -1,-1,56,-1 --opponents 5,-1", R"({"candidates":[],"forced":false,"choice":null,"rule":"none"})"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunLudoctl(std::string("ai ") + c.args + " --json");
    ASSERT_EQ(run.exitCode, 0) << c.args << ": " << run.err;
    // The text is compared whole, so key order, spacing and the single closing newline all count.
    EXPECT_EQ(run.out, std::string(c.json) + "\n") << c.args;
  }
}

TEST(AiCliTest, ReadableExplanationWithoutJson) {
  const CliRun run = RunLudoctl("ai --dice 4 --pawns 10,30,-1,-1 --opponents 14");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("pawn 0"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("kill"), std::string::npos) << run.out;
}

TEST(AiCliTest, BadInputIsExplainedWithExitCodeTwo) {
  // The second text must appear in the error output. The values sit just past the limits: dice 0
  // and 7, or pawn 57, while 56 is accepted above.
  const std::pair<const char*, const char*> cases[] = {
      {"ai --pawns 1,2,3,4", "--dice"},
      {"ai --dice 0 --pawns 1,2,3,4", "--dice"},
      {"ai --dice 7 --pawns 1,2,3,4", "--dice"},
      {"ai --dice six --pawns 1,2,3,4", "--dice"},
      {"ai --dice 3", "--pawns"},
      {"ai --dice 3 --pawns 1,2,3", "--pawns"},
      {"ai --dice 3 --pawns 1,2,3,4,5", "--pawns"},
      {"ai --dice 3 --pawns 1,2,3,57", "--pawns"},
      {"ai --dice 3 --pawns 1,x,3,4", "--pawns"},
      {"ai --dice 3 --pawns 1,2,3,4 --opponents 51", "--opponents"},
      {"ai --dice 3 --pawns 1,2,3,4 --opponents 1,,2", "--opponents"},
      {"ai --dice 3 --pawns 1,2,3,4 extra", "extra"},
  };
  for (const auto& [args, mentions] : cases) {
    const CliRun run = RunLudoctl(std::string(args) + " --json");
    EXPECT_EQ(run.exitCode, 2) << args;
    EXPECT_TRUE(run.out.empty()) << args;
    EXPECT_NE(run.err.find(mentions), std::string::npos) << args << ": " << run.err;
  }
}

}  // namespace
}  // namespace ludo::testing
