// The login scene of the game as a player starts it: the headless platform, the preferences and
// credentials of a fresh data folder, the embedded server. A new player registers with the code
// the server sent, and the credentials kept for the next start hold the PIN they chose.
#include <gtest/gtest.h>

#include "RunningGame.h"
#include "account/LoginScene.h"
#include "network/ServerManager.h"
#include "platform/AppExtensions.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app {
namespace {

class AccountProgramTest : public testing_support::RunningGameTest {
 protected:
  void SetUp() override {
    RunningGameTest::SetUp();
    // The lobby is another screen's work; where it is not built yet a bare scene stands in.
    bool lobby = false;
    for (const auto& [name, builder] : SceneBuilders()) lobby = lobby || name == "_Lobby";
    if (!lobby) RegisterSceneBuilder("_Lobby", [](engine::Scene&, AppContext&) {});
  }
};

TEST_F(AccountProgramTest, ANewPlayerRegistersAndTheStoredCredentialsHoldTheirPin) {
  Start({"--scene", "_Login"});
  ASSERT_EQ(Scene(), "_Login");
  ASSERT_NE(network::ServerManager::Instance, nullptr);  // the embedded server is up
  account::LoginScene* screens = account::LoginScene::Current();
  ASSERT_NE(screens, nullptr);
  EXPECT_TRUE(screens->Login().IsShown());
  screens->Login().BtnRegister->Press();
  auto& registration = screens->Registration();
  ASSERT_TRUE(registration.IsShown());
  registration.InputFieldUsername->Type("Meera");
  registration.InputFieldMobileNo->Type("9123400007");
  registration.InputFieldPin->Type("482915");
  registration.BtnGetOtp->Press();
  ASSERT_TRUE(RunUntil([&] { return screens->Otp().IsShown(); }));
  const std::string code = NewestCode("9123400007");
  ASSERT_EQ(code.size(), 4u);
  screens->Otp().InputFieldOtp->Type(code);
  screens->Otp().BtnSignup->Press();
  ASSERT_TRUE(RunUntil([&] { return Scene() == "_Lobby"; }));

  auto credentials = shell::PreferenceManager::GetLoginCred();
  ASSERT_TRUE(credentials && credentials->has_value());
  EXPECT_EQ((*credentials)->MobNo.value_or(""), "9123400007");
  EXPECT_EQ((*credentials)->Pin.value_or(""), "482915");

  // They outlive the program: the next start finds them in the data folder's protected storage.
  Stop();
  Start({"--scene", "_Lobby"});
  credentials = shell::PreferenceManager::GetLoginCred();
  ASSERT_TRUE(credentials && credentials->has_value());
  EXPECT_EQ((*credentials)->Pin.value_or(""), "482915");

  // A logout lands on the login screen, which forgets them; a login with remember-me keeps them again.
  Stop();
  Start({"--scene", "_Login"});
  credentials = shell::PreferenceManager::GetLoginCred();
  EXPECT_TRUE(credentials && !credentials->has_value());
  screens = account::LoginScene::Current();
  ASSERT_NE(screens, nullptr);
  screens->Login().InputFieldMobileNo->Type("9123400007");
  screens->Login().InputFieldPin->Type("482915");
  screens->Login().ToggleRememberMe->SetIsOn(true);
  screens->Login().BtnLogin->Press();
  ASSERT_TRUE(RunUntil([&] { return Scene() == "_Lobby"; }));
  credentials = shell::PreferenceManager::GetLoginCred();
  ASSERT_TRUE(credentials && credentials->has_value());
  EXPECT_EQ((*credentials)->Pin.value_or(""), "482915");
}

TEST_F(AccountProgramTest, WithoutInternetAGuestPlaysOffline) {
  script->SetInternet(false);  // the headless form of `--internet off`
  Start({"--scene", "_Login"});
  auto* dialogs = shell::ApplicationDialogManager::Instance;
  ASSERT_NE(dialogs, nullptr);
  ASSERT_TRUE(RunUntil([&] { return dialogs->ConfirmationDialog->IsShown(); }));
  EXPECT_EQ(dialogs->ConfirmationDialog->TxtTitle->Value(), "No Internet");
  dialogs->ConfirmationDialog->BtnConfirm->Press();
  ASSERT_TRUE(RunUntil([&] { return Scene() == "_Lobby"; }));
  ASSERT_NE(network::ServerManager::Instance, nullptr);
  EXPECT_TRUE(network::ServerManager::Instance->IsOfflineMode());
  const auto profile = shell::PreferenceManager::GetUserProfile();
  ASSERT_TRUE(profile && *profile);
  EXPECT_EQ((*profile)->userType, records::UserType::Guest);
}

}  // namespace
}  // namespace ludo::app
