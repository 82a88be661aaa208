// The login scene of the game as a player starts it: the headless platform, the preferences and
// credentials of a fresh data folder, the embedded server. A new player registers with the code
// the server sent, and the credentials kept for the next start hold the PIN they chose.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDir.h"
#include "account/LoginScene.h"
#include "app/AppOptions.h"
#include "app/Application.h"
#include "network/ServerManager.h"
#include "platform/AppExtensions.h"
#include "platform_headless/HeadlessPlatform.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app {
namespace {

namespace fs = std::filesystem;

class AccountProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LUDO_DATA_DIR", (dir.path() / "data").c_str(), 1);
    setenv("LUDO_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
    setenv("LUDO_PROTECTED_STORAGE", "file", 1);
    // The lobby is another screen's work; where it is not built yet a bare scene stands in.
    bool lobby = false;
    for (const auto& [name, builder] : SceneBuilders()) lobby = lobby || name == "_Lobby";
    if (!lobby) RegisterSceneBuilder("_Lobby", [](engine::Scene&, AppContext&) {});
  }
  void TearDown() override { Stop(); }

  void Start(std::vector<std::string> args) {
    std::vector<const char*> argv{"ludo"};
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    ParsedOptions parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    ASSERT_FALSE(parsed.exit_code) << err.str();
    platform = platform::headless::MakeHeadlessPlatform(script);
    AttachPlayerStorage(platform, dir.path() / "data");
    app = std::make_unique<Application>(platform, parsed.options, std::make_unique<engine::ManualClock>());
    app->Loop().queue().SetWakeup([this] {
      std::lock_guard lock(mutex);
      woken = true;
      wake.notify_one();
    });
    auto started = app->Start();
    ASSERT_TRUE(started.ok()) << started.error().message;
  }
  void Stop() {
    app.reset();
    DetachPlayerStorage();
    platform = {};
  }
  // Frames until `done`, waiting for the network workers between them (a bound, not a timing).
  bool RunUntil(const std::function<bool()>& done) {
    for (int frame = 0; frame < 3000; ++frame) {
      app->Advance(1.0 / 60);
      if (done()) return true;
      std::unique_lock lock(mutex);
      wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return woken; });
      woken = false;
    }
    return false;
  }
  std::string Scene() { return app->Loop().scenes().CurrentName(); }
  std::string RegistrationCode(const std::string& mobile) const {
    std::ifstream in(dir.path() / "data" / "server" / "outbox.jsonl");
    std::string line, code;
    while (std::getline(in, line)) {
      auto entry = nlohmann::json::parse(line, nullptr, false);
      if (entry.is_object() && entry.value("to", "") == mobile && entry.value("kind", "") == "otp")
        code = entry.value("code", "");
    }
    return code;
  }

  testing::TempDir dir;
  std::shared_ptr<platform::headless::HeadlessScript> script = std::make_shared<platform::headless::HeadlessScript>();
  platform::Platform platform;
  std::unique_ptr<Application> app;
  std::mutex mutex;
  std::condition_variable wake;
  bool woken = false;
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
  const std::string code = RegistrationCode("9123400007");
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
