#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/SplashScreen.h"
#include "base/Version.h"
#include "platform_headless/HeadlessPlatform.h"

namespace ludo::app {
namespace {

class SplashSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script = std::make_shared<platform::headless::HeadlessScript>();
    platform = platform::headless::MakeHeadlessPlatform(script);
    app = std::make_unique<Application>(platform, AppOptions{}, std::make_unique<engine::ManualClock>());
    auto started = app->Start();
    ASSERT_TRUE(started.ok()) << started.error().message;
  }

  engine::DrawList Frame() {
    engine::DrawList list;
    app->Loop().BuildDrawList(list);
    return list;
  }

  std::shared_ptr<platform::headless::HeadlessScript> script;
  platform::Platform platform;
  std::unique_ptr<Application> app;
};

TEST_F(SplashSceneTest, ShowsTheLogoAndTheVersion) {
  app->Advance(0.1);
  EXPECT_EQ(app->Loop().scenes().CurrentName(), kSplashScene);
  bool logo = false, version = false;
  for (const auto& command : Frame().commands) {
    if (auto* image = std::get_if<engine::DrawImage>(&command)) logo |= image->path == "Brand/logo";
    if (auto* text = std::get_if<engine::DrawText>(&command)) version |= text->text == std::string("Version ") + kVersion;
  }
  EXPECT_TRUE(logo);
  EXPECT_TRUE(version);
}

TEST_F(SplashSceneTest, LoadingBarFillsAndStartsAgain) {
  auto fill = [&] {
    for (const auto& command : Frame().commands) {
      if (auto* image = std::get_if<engine::DrawImage>(&command); image && image->path == "Common/Bar/fill") {
        return image->fill_amount;
      }
    }
    return -1.0f;
  };
  app->Advance(SplashScreen::kLoadingSeconds * 0.25);
  float quarter = fill();
  app->Advance(SplashScreen::kLoadingSeconds * 0.5);
  float three_quarters = fill();
  EXPECT_GT(quarter, 0.0f);
  EXPECT_GT(three_quarters, quarter);
  app->Advance(SplashScreen::kLoadingSeconds * 0.5);
  EXPECT_LT(fill(), three_quarters);  // the second pass has begun
  EXPECT_TRUE(app->Loop().NeedsRedraw());
}

TEST(ApplicationStart, UnknownSceneOrDialogIsAnError) {
  auto script = std::make_shared<platform::headless::HeadlessScript>();
  auto platform = platform::headless::MakeHeadlessPlatform(script);
  AppOptions scene;
  scene.scene = "_Nowhere";
  Application a(platform, scene, std::make_unique<engine::ManualClock>());
  auto started = a.Start();
  ASSERT_FALSE(started.ok());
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
