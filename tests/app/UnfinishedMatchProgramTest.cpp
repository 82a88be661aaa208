// The game as a player starts it, against a game server that went down in the middle of a match the
// player had paid for: the restarted server gives the match its room back, and the next start of
// the game logs in with the stored credentials and goes straight back to that table.
#include <gtest/gtest.h>

#include <fstream>

#include "RunningGame.h"
#include "account/LoginScene.h"
#include "platform/AppExtensions.h"
#include "server/Server.h"
#include "server/referee/MatchStore.h"
#include "server/services/WalletStore.h"
#include "server/store/Database.h"
#include "shell/PreferenceManager.h"

namespace ludo::app {
namespace {

constexpr const char* kKey = "m4tchst0r3k3yf0rth3r3st4rtt3st01";

class UnfinishedMatchProgramTest : public testing_support::RunningGameTest {
 protected:
  void SetUp() override {
    RunningGameTest::SetUp();
    bool lobby = false;
    for (const auto& [name, builder] : SceneBuilders()) lobby = lobby || name == "_Lobby";
    if (!lobby) RegisterSceneBuilder("_Lobby", [](engine::Scene&, AppContext&) {});
    std::ofstream(KeyFile()) << kKey;
  }
  void TearDown() override {
    RunningGameTest::TearDown();
    server_.Stop();
  }

  std::filesystem::path ServerDir() const { return dir.path() / "game-server"; }
  std::filesystem::path KeyFile() const { return dir.path() / "game-server.key"; }
  void StartServer() {
    server::ServerOptions options;
    options.data_dir = ServerDir();
    options.key = envelope::Key::FromText(kKey).value();
    options.settings.accounts.pin_hash_ops = 1;
    options.settings.accounts.pin_hash_memory = 8192;
    // The referee's resume stands in here: it notes the hand and runs the room as a relay.
    options.resume_match = [this](const server::StoredMatch& match) {
      resumed_.push_back(match.start.hand_id);
      return std::make_unique<server::RelayPlugin>();
    };
    auto port = server_.Start(std::move(options));
    ASSERT_TRUE(port.ok()) << port.error().message;
    address_ = "http://127.0.0.1:" + std::to_string(*port);
  }
  std::vector<std::string> ServerArgs() const {
    return {"--server", address_ + "/", "--server-key-file", KeyFile().string()};
  }

  server::Server server_;
  std::string address_;
  std::vector<std::string> resumed_;
};

TEST_F(UnfinishedMatchProgramTest, AfterTheServerRestartsTheLoginTakesThePlayerBackToTheUnfinishedMatch) {
  StartServer();
  auto args = ServerArgs();
  args.insert(args.end(), {"--scene", "_Login"});
  Start(args);
  account::LoginScene* screens = account::LoginScene::Current();
  ASSERT_NE(screens, nullptr);
  screens->Login().BtnRegister->Press();
  auto& registration = screens->Registration();
  registration.InputFieldUsername->Type("Kavya");
  registration.InputFieldMobileNo->Type("9123400011");
  registration.InputFieldPin->Type("482915");
  registration.BtnGetOtp->Press();
  ASSERT_TRUE(RunUntil([&] { return screens->Otp().IsShown(); }));
  screens->Otp().InputFieldOtp->Type(
      ludo::testing::NewestOutboxCode(ServerDir() / "outbox.jsonl", "9123400011"));
  screens->Otp().BtnSignup->Press();
  ASSERT_TRUE(RunUntil([&] { return Scene() == "_Lobby"; }));
  const std::string user = (*shell::PreferenceManager::GetUserProfile())->UserId.value_or("");
  ASSERT_FALSE(user.empty());
  Stop();

  // The server goes down in the middle of a match the player paid for against the computer.
  server_.Stop();
  {
    auto db = server::Database::Open(ServerDir() / "ludo-server.db");
    ASSERT_TRUE(db.ok()) << db.error().message;
    ASSERT_TRUE(server::WalletStore(**db).Apply({user, server::Pot::Deposit, 5000, "Credit by support", ""}, 1).ok());
    server::MatchStart m{"HAND-7", "5d0c1e2f", "9a8b7c6d5e4f", "ONLINE_CLASSIC_2_10", "ONLINE_CLASSIC_10_9a8b7c6d",
                         "ONLINE", "CLASSIC", 2, 1000, 1800,
                         {{user, 0, "Kavya", "", false}, {"bot:k1", 2, "Computer 1", "comp_1", true}}, "5eed"};
    auto started = server::MatchStore(**db).Start(m, {}, 2);
    ASSERT_TRUE(started.ok() && started->ok);
  }
  StartServer();
  EXPECT_EQ(resumed_, std::vector<std::string>{"HAND-7"});

  // The next start logs in by itself and goes to the table of the unfinished match.
  Start(ServerArgs());
  ASSERT_TRUE(RunUntil([&] { return Scene() == "_Game"; })) << Scene();
  auto table = shell::PreferenceManager::GetTableInfo();
  ASSERT_TRUE(table && table->has_value());
  EXPECT_TRUE((*table)->IsJoinRoom);
  EXPECT_EQ((*table)->LobbyId.value_or(""), "5d0c1e2f");
  EXPECT_EQ((*table)->RoomId.value_or(""), "9a8b7c6d5e4f");
  EXPECT_EQ((*table)->gameType, records::GameType::ONLINE);
  EXPECT_EQ((*table)->MaxPlayer, 2);
  EXPECT_DOUBLE_EQ((*table)->BetAmount, 10.0);
  EXPECT_FALSE((*table)->IsSearchingEnable);  // the match is under way
}

}  // namespace
}  // namespace ludo::app
