// `ludoctl bot` as a script starts it: bot processes against a server whose rooms a scripted
// referee runs, playing whole matches to the result, with one JSON line per game, the exit codes,
// and a wrong move report caught by the bot's witness.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BotFixture.h"
#include "ScriptedReferee.h"

namespace ludo::testing {
namespace {

using nlohmann::json;

class BotCommand : public BotFixture {
 protected:
  void Start(const ScriptedTable& table) {
    StartServer([table](const std::string&) { return std::make_unique<ScriptedReferee>(table); });
  }
  static std::vector<json> Lines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line, nullptr, false));
    return lines;
  }
  // Starts bot i once the bots before it sit at the table (two bots matched at the same instant
  // would each make a room of their own and wait there, as two phones would).
  std::function<void(std::size_t)> OneAfterTheOther() {
    return [seated = table_.seated](std::size_t i) { ASSERT_TRUE(seated->WaitFor(static_cast<int>(i))); };
  }
  ScriptedTable table_;
};

void ExpectGameLine(const json& line) {
  ASSERT_TRUE(line.is_object());
  EXPECT_EQ(line["hand"], "H-scripted");
  EXPECT_TRUE(line["rank"] == 1 || line["rank"] == 2) << line;
  EXPECT_EQ(line["won"], line["rank"] == 1 ? 18 : 0) << line;
  EXPECT_GT(line["turns"].get<int>(), 10) << line;
  EXPECT_TRUE(line["balance"].is_number_integer()) << line;
}

TEST_F(BotCommand, TwoBotsPlayAWholeMatchAtOneTable) {
  Start(table_);
  Register("9000000001", "Asha", 100);
  Register("9000000002", "Ravi", 100);
  // One rolls itself, the other lets the server roll.
  const auto runs = RunBots({"--login 9000000001:135790 --bet 10",
                             "--login 9000000002:135790 --players 2 --lobby ONLINE_CLASSIC --auto-roll"},
                            OneAfterTheOther());
  int winners = 0;
  for (const auto& run : runs) {
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err.find("mismatch"), std::string::npos) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    ExpectGameLine(lines[0]);
    winners += lines[0]["rank"] == 1;
  }
  EXPECT_EQ(winners, 1);
}

TEST_F(BotCommand, GamesOneAfterAnotherPrintALineEach) {
  table_.fill_with_bots = true;
  Start(table_);
  Register("9000000001", "Asha", 100);
  const auto run = RunBots({"--login 9000000001:135790 --games 3"})[0];
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  for (const auto& line : lines) ExpectGameLine(line);
}

TEST_F(BotCommand, AMoveReportedWithAWrongTargetIsAMismatchAndFailsTheRun) {
  table_.corrupt_move = 5;
  Start(table_);
  Register("9000000001", "Asha", 100);
  Register("9000000002", "Ravi", 100);
  const auto runs = RunBots({"--login 9000000001:135790", "--login 9000000002:135790"}, OneAfterTheOther());
  for (const auto& run : runs) {
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_NE(run.err.find("mismatch: pawn"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("did not fit the rules"), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 1u) << "the game itself ended: " << run.out;
  }
}

TEST_F(BotCommand, RefusalsBeforeTheGameExitOneAndBadUsageTwo) {
  Start(table_);
  Register("9000000001", "Asha", 5);
  struct Case {
    std::string args;
    int exit_code;
    std::string says;
  } cases[] = {
      {"--login 9000000001:135790 --bet 10", 1, "not enough coins for a stake of 10"},
      {"--login 9000000001:135790 --bet 11", 1, "offers no stake of 11 in ONLINE_CLASSIC_2 (offered: 10, 25"},
      {"--login 9000000001:000000", 1, "login refused"},
      {"--login 9000000001", 2, "MOBILE:PIN"},
      {"--login 9000000001:135790 --lobby OFFLINE_CLASSIC", 2, "ONLINE or PRIVATE"},
      {"--login 9000000001:135790 --lobby ONLINE_QUICK_4 --players 2", 2, "disagree"},
      {"--login 9000000001:135790 --lobby PRIVATE_CLASSIC", 2, "--private-create or --private-join"},
      {"--login 9000000001:135790 --players 5", 2, ""},
      {"--login 9000000001:135790 --private-create --private-join 123", 2, ""},
  };
  for (const auto& c : cases) {
    const auto run = RunBots({c.args})[0];
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << c.args;
  }
}

}  // namespace
}  // namespace ludo::testing
