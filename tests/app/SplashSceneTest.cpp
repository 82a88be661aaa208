/*
 * Runs the real game up to its splash and checks what it draws, then checks starts that must fail.
 * The splash tests move time forward with Advance and search the draw commands of Present for
 * images and texts. The start tests build an Application directly on a headless platform and read
 * the error Start returns.
 */
#include <gtest/gtest.h>

#include "RunningGame.h"
#include "app/SplashScreen.h"
#include "base/Version.h"

namespace ludo::app {
namespace {

class SplashSceneTest : public testing_support::RunningGameTest {
 protected:
  void SetUp() override {
    RunningGameTest::SetUp();
    // A fatal failure inside Start would only leave Start, so the wrapper ends SetUp as well.
    ASSERT_NO_FATAL_FAILURE(Start());
  }
};

TEST_F(SplashSceneTest, ShowsTheLogoAndTheVersion) {
  app->Advance(0.1);
  EXPECT_EQ(Scene(), kSplashScene);
  bool logo = false, version = false;
  for (const auto& command : Present().commands) {
    if (auto* image = std::get_if<engine::DrawImage>(&command)) logo |= image->path == "Brand/logo";
    if (auto* text = std::get_if<engine::DrawText>(&command)) version |= text->text == std::string("Version ") + kVersion;
  }
  EXPECT_TRUE(logo);
  EXPECT_TRUE(version);
}

TEST_F(SplashSceneTest, LoadingBarFillsAndStartsAgain) {
  auto fill = [&] {
    for (const auto& command : Present().commands) {
      if (auto* image = std::get_if<engine::DrawImage>(&command); image && image->path == "Common/Bar/fill") {
        return image->fill_amount;
      }
    }
    // No bar was drawn. Being below zero, this fails the first check on the quarter.
    return -1.0f;
  };
  app->Advance(SplashScreen::kLoadingSeconds * 0.25);
  float quarter = fill();
  app->Advance(SplashScreen::kLoadingSeconds * 0.5);
  float three_quarters = fill();
  EXPECT_GT(quarter, 0.0f);
  EXPECT_GT(three_quarters, quarter);
  // The steps add up to 0.25 + 0.5 + 0.5 = 1.25 loading times, a quarter into the second pass, so
  // the bar must be shorter than at 0.75.
  app->Advance(SplashScreen::kLoadingSeconds * 0.5);
  EXPECT_LT(fill(), three_quarters);  // the second pass has begun
  EXPECT_TRUE(app->Loop().NeedsRedraw());
}

// The program's folders stay inside the test's own, even for a start that fails.
class ApplicationStart : public testing_support::PlayerFoldersTest {};

TEST_F(ApplicationStart, UnknownSceneOrDialogIsAnError) {
  auto script = std::make_shared<platform::headless::HeadlessScript>();
  auto platform = platform::headless::MakeHeadlessPlatform(script);
  AppOptions scene;
  scene.scene = "_Nowhere";
  Application a(platform, scene, std::make_unique<engine::ManualClock>());
  auto started = a.Start();
  ASSERT_FALSE(started.ok());
  // The message has to name what was asked for, not merely report a failure.
  EXPECT_NE(started.error().message.find("_Nowhere"), std::string::npos);

  AppOptions dialog;
  dialog.dialog = "NoSuchDialog";
  Application b(platform, dialog, std::make_unique<engine::ManualClock>());
  auto opened = b.Start();
  ASSERT_FALSE(opened.ok());
  EXPECT_NE(opened.error().message.find("NoSuchDialog"), std::string::npos);
}

}  // namespace
}  // namespace ludo::app
