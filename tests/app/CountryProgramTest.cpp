// The country picker and Google sign-in in the game as a player starts it: the picker's
// screenshot through the real `ludo` program, and sign-in through the plug-in the program wires
// (the headless platform's, or a helper program named on the command line).
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RunningGame.h"
#include "account/LoginScene.h"
#include "account/RegistrationDialogController.h"
#include "account/google/GoogleLogin.h"
#include "platform/desktop/Spawn.h"

namespace ludo::app {
namespace {

namespace fs = std::filesystem;

class CountryProgramTest : public testing_support::RunningGameTest {
 protected:
  void TearDown() override {
    RunningGameTest::TearDown();
    account::GoogleLogin::UsePlugin(nullptr);
  }

  // The application as `ludo` runs it for a screenshot: no server, nothing online.
  void StartForScreenshot(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--screenshot", "unused.png"});
    Start(std::move(args));
  }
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
  StartForScreenshot();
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
  StartForScreenshot({"--google-signin-helper", helper.string()});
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
  StartForScreenshot();
  ASSERT_TRUE(app->Context().load_scene("_Login"));
  app->Advance(1.0 / 60);
  ASSERT_NE(account::LoginScene::Current(), nullptr);
  account::LoginScene::Current()->Registration().InitDialog();
  app->Advance(1.0);
  EXPECT_FALSE(account::LoginScene::Current()->Registration().BtnGoogleLogin->ActiveInHierarchy());
}

}  // namespace
}  // namespace ludo::app
