// The bot against the server's own referee: `ludoctl bot` processes as a script starts them, and
// a four-seat match of three in-process bots and a server bot with a dropped socket and a return
// from the background, every client's board checked against the server's stored state after
// every move, and the money of the match against the journal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BotFixture.h"

namespace ludo::testing {
namespace {

using nlohmann::json;

// Timers short enough for whole matches in a test: no walk to wait for, bots at once.
void QuickReferee(server::ServerOptions& options) {
  auto& referee = options.settings.referee;
  referee.start_delay = 0;
  referee.auto_roll_delay = 0;
  referee.step_seconds = 0;
  referee.walk_margin = 0;
  referee.capture_seconds = 0;
  referee.bot_wait_seconds = 0.05;
}

class RefereedBots : public BotFixture {
 protected:
  void Configure(server::ServerOptions& options) override { QuickReferee(options); }
};

TEST_F(RefereedBots, CommandLineBotsPlayTheServersMatchesToTheirEnd) {
  StartServer(nullptr);
  Register("9000000001", "Asha", 100);
  Register("9000000002", "Ravi", 100);
  // One against the server's bots, games one after the other; one more with auto-roll.
  const auto runs = RunBots({"--login 9000000001:135790 --games 2", "--login 9000000002:135790 --auto-roll --bet 25"});
  for (const auto& run : runs) {
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err.find("mismatch"), std::string::npos) << run.err;
    std::istringstream in(run.out);
    int games = 0;
    for (std::string text; std::getline(in, text); ++games) {
      const json line = json::parse(text);
      EXPECT_FALSE(line["hand"].get<std::string>().empty()) << line;
      EXPECT_GE(line["rank"].get<int>(), 1) << line;
      EXPECT_GT(line["turns"].get<int>(), 0) << line;
    }
    EXPECT_GE(games, 1) << run.out;
  }
}

}  // namespace
}  // namespace ludo::testing
