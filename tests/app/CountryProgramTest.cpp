// The country picker and Google sign-in in the game as a player starts it: the picker's
// screenshot through the real `ludo` program, and sign-in through the plug-in the program wires
// (the headless platform's, or a helper program named on the command line).
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "TempDir.h"
#include "account/LoginScene.h"
#include "account/RegistrationDialogController.h"
#include "account/google/GoogleLogin.h"
#include "app/AppOptions.h"
#include "app/Application.h"
#include "platform/desktop/Spawn.h"
#include "platform_headless/HeadlessPlatform.h"

namespace ludo::app {
namespace {

namespace fs = std::filesystem;

class CountryProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LUDO_DATA_DIR", (dir.path() / "data").c_str(), 1);
    setenv("LUDO_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
  }
  void TearDown() override {
    if (app) app->Loop().queue().SetWakeup(nullptr);
    app.reset();
    account::GoogleLogin::UsePlugin(nullptr);
  }

  // The application as `ludo` runs it for a screenshot (no server), on the headless platform.
  void Start(std::vector<std::string> args) {
    std::vector<const char*> argv{"ludo", "--screenshot", "unused.png"};
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    ParsedOptions parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    ASSERT_FALSE(parsed.exit_code) << err.str();
    platform = platform::headless::MakeHeadlessPlatform(script);
    app = std::make_unique<Application>(platform, parsed.options, std::make_unique<engine::ManualClock>());
    // Work that a worker thread posts wakes the test's wait, as it wakes the window's.
    app->Loop().queue().SetWakeup([this] {
      std::lock_guard lock(mutex);
      posted = true;
      wake.notify_one();
    });
    auto started = app->Start();
    ASSERT_TRUE(started.ok()) << started.error().message;
  }
  // Runs frames until `done`, waiting for posted work between frames; the bound only keeps a
  // broken build from hanging.
  bool RunUntil(const std::function<bool()>& done) {
    for (int frame = 0; frame < 2000; ++frame) {
      app->Advance(1.0 / 60);
      if (done()) return true;
      std::unique_lock lock(mutex);
      wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return posted; });
      posted = false;
    }
    return false;
  }

  testing::TempDir dir;
  std::shared_ptr<platform::headless::HeadlessScript> script = std::make_shared<platform::headless::HeadlessScript>();
  platform::Platform platform;
  std::unique_ptr<Application> app;
  std::mutex mutex;
  std::condition_variable wake;
  bool posted = false;
};

TEST_F(CountryProgramTest, CountryPickerScreenshotShowsTheListRead) {
  const fs::path png = dir.path() / "country.png";
  auto out = platform::desktop::RunForOutput(
      {std::string(std::getenv("LUDO_BIN_DIR")) + "/ludo", "--screenshot", png.string(), "--dialog", "CountryPicker"});
  ASSERT_TRUE(out.has_value()) << "ludo --screenshot --dialog CountryPicker failed";
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 540);
  EXPECT_EQ(cairo_image_surface_get_height(s), 960);
  cairo_surface_destroy(s);
  std::ifstream log(dir.path() / "data" / "ludo.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("country picker: 249 countries"), std::string::npos) << text;
}

TEST_F(CountryProgramTest, SignInUsesThePlatformsPlugin) {
  Start({});
  EXPECT_FALSE(account::GoogleLogin::IsAvailable());
  script->SetGoogleAvailable(true);
  script->SetGoogleLoginAnswer(R"({"id":"55","displayName":"Asha","email":"asha@example.org"})");
  EXPECT_TRUE(account::GoogleLogin::IsAvailable());
  std::string who;
  account::GoogleLogin::login([&](const account::User& user) { who = user.displayName; });
  EXPECT_EQ(who, "Asha");
  EXPECT_EQ(script->SignIns(), 1);
}

TEST_F(CountryProgramTest, SignInThroughAHelperProgramNamedOnTheCommandLine) {
  const fs::path helper = dir.path() / "signin-helper";
  std::ofstream(helper) << "#!/bin/sh\n"
                           "[ \"$1\" = login ] && printf '%s' '{\"id\":\"77\",\"displayName\":\"Desk Top\"}'\n"
                           "[ \"$1\" = logout ] && printf '%s' '{\"status\":true,\"event_name\":\"logout\"}'\n"
                           "exit 0\n";
  ASSERT_EQ(chmod(helper.c_str(), 0700), 0);
  Start({"--google-signin-helper", helper.string()});
  EXPECT_TRUE(account::GoogleLogin::IsAvailable());
  std::string who;
  account::GoogleLogin::login([&](const account::User& user) { who = user.displayName; });
  // The helper runs on a worker thread; its answer comes through the main loop.
  EXPECT_TRUE(RunUntil([&] { return !who.empty(); }));
  EXPECT_EQ(who, "Desk Top");
  EXPECT_EQ(script->SignIns(), 0) << "the headless plug-in was replaced";

  // With a sign-in set up, the registration screen offers the Google way.
  ASSERT_TRUE(app->Context().load_scene("_Login"));
  app->Advance(1.0 / 60);
  ASSERT_NE(account::LoginScene::Current(), nullptr);
  account::LoginScene::Current()->Registration().InitDialog();
  app->Advance(1.0);
  EXPECT_TRUE(account::LoginScene::Current()->Registration().BtnGoogleLogin->ActiveInHierarchy());
}

TEST_F(CountryProgramTest, WithoutASignInTheRegistrationOffersNoGoogleWay) {
  Start({});
  ASSERT_TRUE(app->Context().load_scene("_Login"));
  app->Advance(1.0 / 60);
  ASSERT_NE(account::LoginScene::Current(), nullptr);
  account::LoginScene::Current()->Registration().InitDialog();
  app->Advance(1.0);
  EXPECT_FALSE(account::LoginScene::Current()->Registration().BtnGoogleLogin->ActiveInHierarchy());
}

}  // namespace
}  // namespace ludo::app
