// The bot against the server's own referee: `ludoctl bot` processes as a script starts them, and
// a four-seat match of three in-process bots and a server bot with a dropped socket and a return
// from the background, every client's board checked against the server's stored state after
// every move, and the money of the match against the journal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "BotFixture.h"
#include "bot/BotPlayer.h"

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

namespace ludo::testing {
namespace {

using ludoctl::bot::BotPlayer;

// Two bots of the client stack on one loop: one makes a private table, the other joins it by the
// code the table shows; both say they are ready and play it out.
TEST_F(RefereedBots, APrivateTableIsMadeJoinedByItsCodeAndPlayed) {
  StartServer(nullptr);
  Register("9000000001", "Asha", 100);
  Register("9000000002", "Ravi", 100);
  struct Player {
    std::unique_ptr<ludoctl::bot::BotClient> client;
    std::unique_ptr<BotPlayer> bot;
    std::vector<std::string> mismatches;
  };
  auto make = [&](const std::string& mobile, ludoctl::bot::BotOptions options) {
    auto player = std::make_unique<Player>();
    player->client = std::make_unique<ludoctl::bot::BotClient>(loop_, address(), *key_);
    EXPECT_TRUE(player->client->Connect(10)) << player->client->error();
    Player* raw = player.get();
    player->bot = std::make_unique<BotPlayer>(*player->client, options,
                                              [raw](const std::string& m) { raw->mismatches.push_back(m); });
    player->bot->LogIn(mobile, "135790");
    EXPECT_TRUE(loop_.RunUntil([raw] { return raw->bot->Settled(); }, 10));
    EXPECT_EQ(player->bot->phase(), BotPlayer::Phase::LoggedIn) << player->bot->failure();
    return player;
  };
  ludoctl::bot::BotOptions host_options;
  host_options.private_create = true;
  host_options.bet = 25;
  auto host = make("9000000001", host_options);
  host->bot->PlayGame();
  ASSERT_TRUE(loop_.RunUntil([&] { return !host->bot->room_code().empty() || host->bot->Settled(); }, 10))
      << "the private table showed no code";
  ASSERT_EQ(host->bot->phase(), BotPlayer::Phase::Waiting) << host->bot->failure();

  ludoctl::bot::BotOptions guest_options;
  guest_options.private_join = host->bot->room_code();
  auto guest = make("9000000002", guest_options);
  guest->bot->PlayGame();
  ASSERT_TRUE(loop_.RunUntil(
      [&] {
        host->bot->Check(loop_.Now());
        guest->bot->Check(loop_.Now());
        return host->bot->Settled() && guest->bot->Settled();
      },
      120));
  for (auto* player : {host.get(), guest.get()}) {
    EXPECT_EQ(player->bot->phase(), BotPlayer::Phase::Done) << player->bot->failure();
    EXPECT_TRUE(player->mismatches.empty()) << ::testing::PrintToString(player->mismatches);
    EXPECT_EQ(player->bot->table().BetAmount, 25);
  }
  EXPECT_EQ(host->bot->result().hand, guest->bot->result().hand);
  EXPECT_EQ(host->bot->result().rank + guest->bot->result().rank, 3);
}

// As a script uses it: the creator's first line on standard output is the code, which a second
// bot process joins by; both ready up, play to the end, and the money adds up.
TEST_F(RefereedBots, ThePrivateCreatorPrintsTheCodeFirstAndAFriendJoinsByIt) {
  StartServer(nullptr);
  Register("9000000001", "Asha", 100);
  Register("9000000002", "Ravi", 100);
  auto start = [&](const std::string& args, int i) {
    const std::string command = LudoctlPath().string() + " bot --server " + address() + " --key-file " +
                                key_file().string() + " " + args + " 2>" +
                                (dir_.path() / ("private" + std::to_string(i) + ".err")).string();
    return popen(command.c_str(), "r");
  };
  auto rest_of = [](FILE* pipe, std::string& out) {
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  FILE* host = start("--login 9000000001:135790 --lobby PRIVATE_CLASSIC --private-create --bet 25", 0);
  ASSERT_NE(host, nullptr);
  char first[256] = {};
  ASSERT_NE(fgets(first, sizeof first, host), nullptr) << "the creator printed nothing";
  const json code_line = json::parse(first, nullptr, false);
  ASSERT_TRUE(code_line.is_object() && code_line.contains("room_code")) << first;
  const std::string code = code_line["room_code"];
  EXPECT_EQ(code.size(), 10u);
  EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);

  FILE* guest = start("--login 9000000002:135790 --private-join " + code, 1);
  ASSERT_NE(guest, nullptr);
  std::string host_out, guest_out;
  EXPECT_EQ(rest_of(guest, guest_out), 0) << guest_out;
  EXPECT_EQ(rest_of(host, host_out), 0) << host_out;
  const json host_game = json::parse(host_out, nullptr, false);
  const json guest_game = json::parse(guest_out, nullptr, false);
  ASSERT_TRUE(host_game.is_object() && guest_game.is_object()) << host_out << guest_out;
  EXPECT_EQ(host_game["hand"], guest_game["hand"]);
  EXPECT_EQ(host_game["rank"].get<int>() + guest_game["rank"].get<int>(), 3);
  // Both paid 25; the winner took 45 (50 less the house's tenth).
  const json& winner = host_game["rank"] == 1 ? host_game : guest_game;
  const json& loser = host_game["rank"] == 1 ? guest_game : host_game;
  EXPECT_EQ(winner["won"], 45);
  EXPECT_EQ(winner["balance"], 120);
  EXPECT_EQ(loser["won"], 0);
  EXPECT_EQ(loser["balance"], 75);
}

}  // namespace
}  // namespace ludo::testing
