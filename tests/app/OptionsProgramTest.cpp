// The settings and the profile in the game as a player starts it: the headless platform, the
// preferences of a fresh data folder, the embedded server. The settings open over the lobby and
// over a table alike; what they store survives a restart.
#include <gtest/gtest.h>

#include "RunningGame.h"
#include "account/LoginScene.h"
#include "engine/SceneManager.h"
#include "lobby/LobbyController.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/options/SettingsDialogController.h"
#include "lobby/profile/ProfileDialogController.h"
#include "lobby/settings/PlayVsComputerGameSettingsController.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/LocalizationManager.h"
#include "table/LGameController.h"

namespace ludo::app {
namespace {

class OptionsProgramTest : public testing_support::RunningGameTest {
 protected:
  void TearDown() override {
    RunningGameTest::TearDown();
    ForgetCommandLine();
  }

  // The screen registered under `name`, built under the modal layer of the scene shown now.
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
    app->Advance(0.5);  // the slide settles
    EXPECT_TRUE(dialog->IsShown());
    return dynamic_cast<Controller*>(dialog.get());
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

  lobby::options::SettingsDialogController* LobbySettings() {
    auto* lobby = lobby::LobbyController::Current();
    if (lobby == nullptr) return nullptr;
    lobby->BtnSettings->Press();
    app->Advance(0.5);
    return dynamic_cast<lobby::options::SettingsDialogController*>(lobby->Screens().Get("Settings"));
  }
};

TEST_F(OptionsProgramTest, TheSwitchesAndTheLanguageSurviveARestart) {
  Start({"--scene", "_Login"});
  ASSERT_NO_FATAL_FAILURE(RegisterPlayer("9123400061"));
  auto* settings = LobbySettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->IsShown());
  // A new installation starts with everything on.
  EXPECT_TRUE(settings->ToggleSound->IsOn());
  EXPECT_TRUE(settings->ToggleGameChat->IsOn());
  settings->ToggleSound->SetIsOn(false);
  settings->ToggleGameChat->SetIsOn(false);
  settings->ToggleHindi->SetIsOn(true);
  EXPECT_TRUE(RunUntil([&] { return Shows("सेटिंग्स"); }));
  EXPECT_TRUE(Shows("लॉग आउट"));
  EXPECT_FALSE(Shows("Logout"));

  Stop();
  Start();
  ASSERT_TRUE(RunUntil([&] { return Scene() == "_Lobby"; }));
  EXPECT_EQ(shell::LocalizationManager::Instance->CurrentLanguageID(), shell::LocalizationManager::kHindi);
  settings = LobbySettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->ToggleSound->IsOn());
  EXPECT_FALSE(settings->ToggleGameChat->IsOn());
  EXPECT_TRUE(settings->ToggleVibration->IsOn());
  EXPECT_TRUE(settings->ToggleGameEmoji->IsOn());
  EXPECT_TRUE(settings->ToggleHindi->IsOn());
  EXPECT_TRUE(RunUntil([&] { return Shows("सेटिंग्स"); }));
  // Back to English at once, and for the next start.
  settings->ToggleEnglish->SetIsOn(true);
  EXPECT_TRUE(RunUntil([&] { return Shows("Settings"); }));
  EXPECT_EQ(shell::PreferenceManager::GetLanguage(), shell::LocalizationManager::kEnglish);
}

TEST_F(OptionsProgramTest, TheSettingsOpenOverAGameOnThePhoneAndLogoutThereReachesTheLogin) {
  Start({"--scene", "_Login"});
  ASSERT_NO_FATAL_FAILURE(RegisterPlayer("9123400062"));
  auto* computer =
      OpenByName<lobby::settings::PlayVsComputerGameSettingsController>("PlayVsComputerGameSettings");
  ASSERT_NE(computer, nullptr);
  computer->BtnStart->Press();
  ASSERT_TRUE(RunUntil([&] { return Scene() == "_Game" && table::LGameController::Instance != nullptr; }));

  auto* settings = OpenByName<lobby::options::SettingsDialogController>("Settings");
  ASSERT_NE(settings, nullptr);
  settings->ToggleVibration->SetIsOn(false);
  EXPECT_FALSE(shell::PreferenceManager::GetVibrationStatus());
  settings->BtnLogout->Press();
  ASSERT_TRUE(RunUntil([&] { return Scene() == "_Login"; }));
  EXPECT_FALSE(*shell::PreferenceManager::GetLoginCred());
  EXPECT_FALSE(*shell::PreferenceManager::GetUserProfile());
}

TEST_F(OptionsProgramTest, TheLobbyOpensTheProfileByItselfForAMissingMobileNumber) {
  Start({"--scene", "_Login"});
  ASSERT_NO_FATAL_FAILURE(RegisterPlayer("9123400063"));
  auto stored = shell::PreferenceManager::GetUserProfile();
  ASSERT_TRUE(stored && *stored);
  records::UserProfileModel google = **stored;
  google.MobNo.reset();  // as a Google sign-in leaves it
  ASSERT_TRUE(shell::PreferenceManager::SetUserProfile(records::WriteMessage(google)).ok());
  // The lobby shown again (as when the player comes back to it) finds the number missing.
  auto* lobby = lobby::LobbyController::Current();
  ASSERT_NE(lobby, nullptr);
  lobby->Hide();
  lobby->Show();
  ASSERT_TRUE(RunUntil([&] { return lobby->Screens().IsShown("Profile"); }));
  auto* profile = dynamic_cast<lobby::profile::ProfileDialogController*>(lobby->Screens().Get("Profile"));
  ASSERT_NE(profile, nullptr);
  EXPECT_FALSE(profile->Closable());
  EXPECT_TRUE(profile->BtnUpdate->ActiveSelf());
  EXPECT_TRUE(profile->InputFieldMobile->Interactable());
}

}  // namespace
}  // namespace ludo::app
