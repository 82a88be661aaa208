// Start-up through the game as a player starts it (headless platform, embedded server, real
// preferences): the stored login reaches the lobby, none or a rejected one the login screen, a
// maintenance answer shows its dialog, a blocked version stays on the splash, and a newer version
// downloads itself from the game server and is handed to the installer.
#include <gtest/gtest.h>

#include <fstream>

#include "RunningGame.h"
#include "app/SplashController.h"
#include "app/SplashScreen.h"
#include "base/Version.h"
#include "engine/Binder.h"
#include "network/RpcController.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMobile = "9876500042";
constexpr const char* kPin = "4321";

class StartupFlowTest : public testing_support::RunningGameTest {
 protected:
  // The login screen comes from the account screens; where it is not built in, a blank one
  // stands in so the scene change can be seen.
  void StartGame(std::vector<std::string> args = {}) {
    Start(std::move(args));
    auto& scenes = app->Loop().scenes();
    if (!scenes.Has(kLoginScene)) scenes.Register(kLoginScene, [](engine::Scene&) {});
  }

  // Registers a player as the registration screen does and keeps the login, as a login does.
  void RegisterAndStoreLogin(const std::string& stored_pin) {
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return Connected(); }));
    auto& rpc = app->Online()->Rpc();
    bool sent = false;
    records::OtpReqModel otp;
    otp.MobNo = kMobile;
    otp.UName = "Asha";
    otp.PIN = kPin;
    otp.DeviceId = "d1";
    rpc.GetOtp(otp, [&](const records::OtpResModel&) { sent = true; });
    ASSERT_TRUE(RunUntil([&] { return sent; }));
    bool registered = false;
    records::RegisterReqModel request;
    request.LoginId = kMobile;
    request.MobNo = kMobile;
    request.UName = "Asha";
    request.PIN = NewestCode(kMobile);
    request.Otp = NewestCode(kMobile);
    request.DeviceId = "d1";
    rpc.RegisterUser(request, [&](const records::UserProfileModel&) { registered = true; });
    ASSERT_TRUE(RunUntil([&] { return registered; }));
    records::LoginReqModel login;
    login.LoginId = kMobile;
    login.MobNo = kMobile;
    login.Pin = stored_pin;
    ASSERT_TRUE(shell::PreferenceManager::SaveLoginCred(login));
    Stop();
  }
};

TEST_F(StartupFlowTest, WithoutAStoredLoginTheLoginScreenComes) {
  StartGame();
  EXPECT_TRUE(RunUntil([&] { return Scene() == kLoginScene; }));
  EXPECT_GE(script->SignOuts(), 1) << "the Google account of an earlier session is signed out";
}

TEST_F(StartupFlowTest, AStoredLoginReachesTheLobbyAndItsLogoutTheLoginScreen) {
  RegisterAndStoreLogin(kPin);
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return Scene() == kLobbyScene; }));
  const auto profile = *shell::PreferenceManager::GetUserProfile();
  ASSERT_TRUE(profile);
  EXPECT_TRUE(RunUntil([&] { return Shows(profile->UName.value_or("?")); }));

  auto* scene = app->Loop().scenes().Current();
  ASSERT_NE(scene, nullptr);
  engine::Binder(scene->Root(engine::Layer::Screen)).Bind<engine::Button>("BtnSettings")->Press();
  EXPECT_TRUE(RunUntil([&] { return Shows("Logout"); }));
  engine::Binder(scene->Root(engine::Layer::Modal)).Bind<engine::Button>("BtnLogout")->Press();
  EXPECT_TRUE(RunUntil([&] { return Scene() == kLoginScene; }));
  EXPECT_FALSE(*shell::PreferenceManager::GetLoginCred());
  EXPECT_FALSE(*shell::PreferenceManager::GetUserProfile());
}

TEST_F(StartupFlowTest, ARejectedStoredLoginShowsTheServersMessageAndTheLoginScreen) {
  RegisterAndStoreLogin("0000");
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return Scene() == kLoginScene; }));
  const std::string toast = shell::ApplicationDialogManager::Instance->Toast->CurrentMessage();
  EXPECT_FALSE(toast.empty());
  EXPECT_NE(toast, "Failed to Connect to server");
}

TEST_F(StartupFlowTest, AMaintenanceAnswerShowsItsDialogAndOkCarriesOn) {
  StartGame({"--server-option", "maintenance", "--server-option", "maintenance-message=Back at six"});
  ASSERT_TRUE(RunUntil([&] { return Shows("Maintenance") && Shows("Back at six") && Shows("OK"); }));
  EXPECT_FALSE(Connected()) << "nothing connects while the dialog is up";
  shell::ApplicationDialogManager::Instance->InfoDialog->BtnAction->Press();
  EXPECT_TRUE(RunUntil([&] { return Scene() == kLoginScene; }));
}

TEST_F(StartupFlowTest, ABlockedVersionStaysOnTheSplash) {
  CaptureLog();
  StartGame({"--server-option", "block-version=0.0"});
  ASSERT_TRUE(RunUntil([&] { return Logged("is above the served versions"); }));
  for (int frame = 0; frame < 30; ++frame) app->Advance(1.0 / 60);
  EXPECT_EQ(Scene(), kSplashScene);
  EXPECT_FALSE(Connected());
}

TEST_F(StartupFlowTest, ANewerVersionDownloadsItselfFromTheGameServerAndIsHandedToTheInstaller) {
  const fs::path package = dir.path() / "Pelmora-9.9.apk";
  const std::string bytes(300'000, 'p');
  std::ofstream(package, std::ios::binary) << bytes;
  StartGame(
      {"--server-option", "android-version=9.9", "--server-option", "update-package=" + package.string()});
  ASSERT_TRUE(RunUntil([&] { return !script->Installed().empty(); }));
  const fs::path saved = dir.path() / "data" / "data" / "Pelmora.apk";
  EXPECT_EQ(fs::path(script->Installed().front()), saved);
  std::ifstream in(saved, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  EXPECT_EQ(script->QuitRequests(), 1);
  EXPECT_TRUE(RunUntil(
      [&] { return Shows("Complete: 100 %") && Shows(std::string("Current Version: ") + kVersion); }));
  EXPECT_FALSE(Connected()) << "an app that must update does not play";
}

}  // namespace
}  // namespace ludo::app
