// The lobby's game-settings screens in the game as a player starts it: the headless platform, the
// preferences of a fresh data folder, the embedded server. Each screen is opened by its name over
// the lobby scene, as the lobby opens it; a computer game and a pass-and-play game started there
// are played by the game scene, and the online chooser lists the embedded server's stakes.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "RunningGame.h"
#include "account/LoginScene.h"
#include "engine/SceneManager.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/settings/OnlineGameSettingsController.h"
#include "lobby/settings/PlayOfflineSettingsController.h"
#include "lobby/settings/PlayVsComputerGameSettingsController.h"
#include "network/ServerManager.h"
#include "platform/desktop/Spawn.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"
#include "table/LGameController.h"

namespace ludo::app {
namespace {

namespace fs = std::filesystem;

class GameSettingsProgramTest : public testing_support::RunningGameTest {
 protected:
  void TearDown() override {
    RunningGameTest::TearDown();
    ForgetCommandLine();  // later tests of this program start without autoplay
  }

  // The screen registered under `name`, built over the lobby scene shown now and opened.
  template <class Controller>
  Controller* OpenByName(const std::string& name) {
    engine::Scene* scene = app->Loop().scenes().Current();
    const lobby::LobbyDialogFactory* factory = lobby::FindLobbyDialog(name);
    EXPECT_NE(factory, nullptr) << name;
    if (scene == nullptr || factory == nullptr) return nullptr;
    lobby::LobbyDialogHost host{*scene, app->Context(), scene->Root(engine::Layer::Modal)};
    std::shared_ptr<lobby::LobbyDialog> dialog = (*factory)(host);
    scene->Keep(dialog);
    dialog->InitDialog();
    app->Advance(0.5);  // the pop settles
    EXPECT_TRUE(dialog->IsShown());
    return dynamic_cast<Controller*>(dialog.get());
  }

  // The game scene took the table and gave somebody the first turn.
  bool Playing() {
    return Scene() == "_Game" && table::LGameController::Instance != nullptr &&
           table::LGameController::Instance->CurrentTurn().has_value();
  }

  void RegisterPlayer(const std::string& mobile) {
    account::LoginScene* screens = account::LoginScene::Current();
    ASSERT_NE(screens, nullptr);
    screens->Login().BtnRegister->Press();
    auto& registration = screens->Registration();
    registration.InputFieldUsername->Type("Meera");
    registration.InputFieldMobileNo->Type(mobile);
    registration.InputFieldPin->Type("482915");
    registration.BtnGetOtp->Press();
    ASSERT_TRUE(RunUntil([&] { return screens->Otp().IsShown(); }));
    screens->Otp().InputFieldOtp->Type(NewestCode(mobile));
    screens->Otp().BtnSignup->Press();
    ASSERT_TRUE(RunUntil([&] { return Scene() == "_Lobby"; }));
  }
};

TEST_F(GameSettingsProgramTest, AComputerGameStartedOnItsScreenIsPlayedOffline) {
  // The computer plays the player's seat too, so the game goes on without taps.
  Start({"--scene", "_Lobby", "--autoplay", "--seed", "7"});
  ASSERT_EQ(Scene(), "_Lobby");
  auto* dialog = OpenByName<lobby::settings::PlayVsComputerGameSettingsController>("PlayVsComputerGameSettings");
  ASSERT_NE(dialog, nullptr);
  dialog->ToggleFourPlayers->SetIsOn(true);
  dialog->BtnStart->Press();
  ASSERT_TRUE(RunUntil([&] { return Playing(); }, 0.1));
  ASSERT_NE(network::ServerManager::Instance, nullptr);
  EXPECT_TRUE(network::ServerManager::Instance->IsOfflineMode());
  EXPECT_TRUE(Shows("Computer 1"));
  EXPECT_TRUE(Shows("Computer 3"));
  // The turn moves on by itself.
  const int first = table::LGameController::Instance->CurrentTurnPos();
  EXPECT_TRUE(RunUntil([&] { return table::LGameController::Instance->CurrentTurnPos() != first; }, 0.25));
}

TEST_F(GameSettingsProgramTest, APassAndPlayGameSeatsTheNamesTyped) {
  Start({"--scene", "_Lobby"});
  auto* dialog = OpenByName<lobby::settings::PlayOfflineSettingsController>("PlayOfflineSettings");
  ASSERT_NE(dialog, nullptr);
  dialog->ToggleFourPlayers->SetIsOn(true);
  dialog->InputFieldGreenPlayerName->Type("Asha");
  dialog->InputFieldYellowPlayerName->Type("   ");
  dialog->BtnStart->Press();
  ASSERT_TRUE(RunUntil([&] { return Playing(); }, 0.1));
  EXPECT_TRUE(Shows("Player1"));
  EXPECT_TRUE(Shows("Asha"));
  EXPECT_TRUE(Shows("Player3"));
  EXPECT_TRUE(Shows("Player4"));
  auto table = shell::PreferenceManager::GetTableInfo();
  ASSERT_TRUE(table && *table);
  EXPECT_EQ((*table)->gameType, records::GameType::LOCAL);
}

TEST_F(GameSettingsProgramTest, TheOnlineChooserListsTheServersStakesAndChecksTheBalance) {
  Start({"--scene", "_Login"});
  ASSERT_NO_FATAL_FAILURE(RegisterPlayer("9123400031"));
  auto* dialog = OpenByName<lobby::settings::OnlineGameSettingsController>("OnlineGameSettings");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(RunUntil([&] { return dialog->ShownBetCount() > 0; }));
  ASSERT_NE(dialog->ShownRow(0), nullptr);
  EXPECT_TRUE(Shows("Entry: 10"));
  EXPECT_EQ(dialog->ShownRow(0)->Bet().BetId.value_or(""), "ONLINE_CLASSIC_2_10");

  // A new player has no coins for a stake.
  dialog->ShownRow(0)->Row().Press();
  EXPECT_TRUE(RunUntil([&] { return Shows("Insufficient coin to play game!"); }));
  auto stored = shell::PreferenceManager::GetTableInfo();
  EXPECT_TRUE(stored && !*stored);

  auto profile = shell::PreferenceManager::GetUserProfile();
  ASSERT_TRUE(profile && *profile);
  records::UserProfileModel rich = **profile;
  rich.Coins = 100;
  ASSERT_TRUE(shell::PreferenceManager::SetUserProfile(records::WriteMessage(rich)).ok());
  dialog->ShownRow(0)->Row().Press();
  stored = shell::PreferenceManager::GetTableInfo();
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->LobbyName.value_or(""), "ONLINE_CLASSIC_2_10");
  EXPECT_EQ((*stored)->RoomName.value_or(""), "ONLINE_CLASSIC_10");
  EXPECT_TRUE((*stored)->IsSearchingEnable);
}

TEST_F(GameSettingsProgramTest, EveryScreenHasItsScreenshot) {
  for (const char* name : {"OnlineGameSettings", "OneGotiGameSettings", "PlayVsComputerGameSettings",
                           "PlayOfflineSettings"}) {
    SCOPED_TRACE(name);
    const fs::path png = dir.path() / (std::string(name) + ".png");
    auto out = platform::desktop::RunForOutput({std::string(std::getenv("LUDO_BIN_DIR")) + "/ludo", "--screenshot",
                                                png.string(), "--scene", "_Lobby", "--dialog", name});
    ASSERT_TRUE(out.has_value()) << "ludo --screenshot --dialog " << name << " failed";
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 540);
    cairo_surface_destroy(s);
  }
}

}  // namespace
}  // namespace ludo::app
