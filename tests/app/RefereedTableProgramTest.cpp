// A refereed table in the game as a player starts it: a new player registers on the embedded
// server, sits down at an online table through the game's own connection manager and plays it
// against the computer players the server seats, to the winners, with the referee's timers handed
// to the embedded server as `--server-option`s.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RunningGame.h"
#include "account/LoginScene.h"
#include "network/ServerManager.h"
#include "platform/AppExtensions.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"

namespace ludo::app {
namespace {

using nlohmann::json;

class RefereedTableProgramTest : public testing_support::RunningGameTest {
 protected:
  void SetUp() override {
    RunningGameTest::SetUp();
    bool lobby = false;
    for (const auto& [name, builder] : SceneBuilders()) lobby = lobby || name == "_Lobby";
    if (!lobby) RegisterSceneBuilder("_Lobby", [](engine::Scene&, AppContext&) {});
  }
};

TEST_F(RefereedTableProgramTest, ARegisteredPlayerPlaysAnOnlineTableAgainstTheServersBots) {
  Start({"--scene", "_Login", "--server-option", "bot-wait-seconds=0.05", "--server-option", "start-delay=0",
         "--server-option", "auto-roll-delay=0", "--server-option", "step-seconds=0", "--server-option", "walk-margin=0",
         "--server-option", "capture-seconds=0"});
  account::LoginScene* screens = account::LoginScene::Current();
  ASSERT_NE(screens, nullptr);
  screens->Login().BtnRegister->Press();
  auto& registration = screens->Registration();
  registration.InputFieldUsername->Type("Kavya");
  registration.InputFieldMobileNo->Type("9123400011");
  registration.InputFieldPin->Type("482915");
  registration.BtnGetOtp->Press();
  ASSERT_TRUE(RunUntil([&] { return screens->Otp().IsShown(); }));
  screens->Otp().InputFieldOtp->Type(NewestCode("9123400011"));
  screens->Otp().BtnSignup->Press();
  ASSERT_TRUE(RunUntil([&] { return Scene() == "_Lobby"; }));
  auto profile = shell::PreferenceManager::GetUserProfile();
  ASSERT_TRUE(profile && profile->has_value());
  const std::string me = (*profile)->UserId.value_or("");
  ASSERT_FALSE(me.empty());

  // The table as the online settings store it; matchmaking makes a room when none is free.
  network::ServerManager& manager = *network::ServerManager::Instance;
  records::TableInfoModel table;
  table.LobbyName = "ONLINE_QUICK_2_10";
  table.RoomName = "ONLINE_QUICK_10";
  table.MaxPlayer = 2;
  table.BetAmount = 10;
  table.IsSearchingEnable = true;
  std::vector<json> events;
  json winners;
  manager.AttachEvent([&](const records::BaseDataModel& event) {
    const json data = json::parse(records::WriteMessage(event.Data));
    const std::string code = event.Method.value_or("");
    events.push_back({{"code", code}, {"data", data}});
    const auto raise = [&](const std::string& method, json payload) {
      manager.RaiseEvent(method, records::Any(payload), 0, records::RequestType::EVENT);
    };
    if (code == "7" && data["UserId"] == me) raise("8", {{"UserId", me}, {"DiceNumber", "6"}});
    if (code == "14" && data["UserId"] == me)
      for (int pawn = 0; pawn < 4; ++pawn) raise("9", {{"UserId", me}, {"Index", std::to_string(pawn)}, {"DiceNumber", "6"}});
    if (code == "13") winners = data;
  });
  bool joined = false, refused = false;
  manager.JoinGame(table, records::GameJoinMode::RandomJoin, [&](const records::RoomInfo&) { joined = true; },
                   [&](const records::RoomInfo&) { refused = true; }, true);
  ASSERT_TRUE(RunUntil([&] { return joined || refused; }));
  if (!joined) {
    table.RoomName = "f7c1d7a4-0b5e-4f43-9c5e-3d2b1a6e8f90";
    manager.JoinGame(table, records::GameJoinMode::CreateAndJoin, [&](const records::RoomInfo&) { joined = true; },
                     [&](const records::RoomInfo&) {}, true);
    ASSERT_TRUE(RunUntil([&] { return joined; }));
  }
  manager.RaiseEvent("1", records::Any(json{{"UserId", me}}), 0, records::RequestType::EVENT);
  for (int round = 0; round < 20 && winners.is_null(); ++round) RunUntil([&] { return !winners.is_null(); });
  ASSERT_FALSE(winners.is_null()) << events.size() << " events, no winners";

  // The table came from the server's settings and the seats from its accounts and bots.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0]["code"], "2");
  EXPECT_EQ(events[0]["data"]["WinAmount"], 18);
  json seats;
  for (const auto& event : events)
    if (event["code"] == "5") seats = event["data"];
  ASSERT_EQ(seats.size(), 2u);
  EXPECT_EQ(seats[0]["Name"], "Kavya");
  EXPECT_EQ(seats[1]["IsBot"], true);
  ASSERT_EQ(winners.size(), 2u);
  const bool i_won = winners[0]["UserId"] == me;
  EXPECT_EQ(winners[0]["WinAmt"], i_won ? 18 : 0);
}

}  // namespace
}  // namespace ludo::app
