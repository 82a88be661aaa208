// Leaving a game on the phone, as the player does it: the menu button and the back key both ask
// first, and only "Yes" leaves the table.
#include <gtest/gtest.h>

#include <sstream>

#include "TempDir.h"
#include "app/AppOptions.h"
#include "app/Application.h"
#include "ingame/GameScene.h"
#include "platform_headless/HeadlessPlatform.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app {
namespace {

class LeaveGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LUDO_DATA_DIR", (dir.path() / "data").c_str(), 1);
    std::vector<const char*> argv{"ludo", "--play", "computer", "--players", "2", "--seed", "5"};
    std::ostringstream out, err;
    ParsedOptions parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    ASSERT_FALSE(parsed.exit_code) << err.str();
    platform = platform::headless::MakeHeadlessPlatform(std::make_shared<platform::headless::HeadlessScript>());
    app = std::make_unique<Application>(platform, parsed.options, std::make_unique<engine::ManualClock>());
    auto started = app->Start();
    ASSERT_TRUE(started.ok()) << started.error().message;
    app->Advance(6);  // past the start-up sequence: the menu button is up
    ASSERT_EQ(Scene(), "_Game");
  }
  void TearDown() override {
    app.reset();
    // Later tests of this program start at the splash again.
    std::vector<const char*> argv{"ludo"};
    std::ostringstream out, err;
    ParseCommandLine(1, argv.data(), out, err);
  }

  std::string Scene() { return app->Loop().scenes().CurrentName(); }
  shell::ConfirmationDialogController& Question() { return *shell::ApplicationDialogManager::Instance->ConfirmationDialog; }
  void Back() { app->Loop().HandleInput({engine::InputKind::Back, {}, {}, "", 0}); }
  void Menu() {
    ASSERT_NE(ingame::CurrentGameScene(), nullptr);
    ingame::CurrentGameScene()->Controller().View().BtnMenu->Click();
  }

  testing::TempDir dir;
  platform::Platform platform;
  std::unique_ptr<Application> app;
};

TEST_F(LeaveGameTest, TheMenuButtonAsksAndNoKeepsTheGame) {
  Menu();
  app->Advance(1);
  ASSERT_TRUE(Question().IsShown());
  EXPECT_EQ(Question().TxtTitle->Value(), "Exit");
  EXPECT_EQ(Question().TxtMessage->Value(), "Do you want to leave this game?");
  EXPECT_EQ(Scene(), "_Game");
  Question().BtnCancel->Click();
  app->Advance(1);
  EXPECT_FALSE(Question().IsShown());
  EXPECT_EQ(Scene(), "_Game");
}

TEST_F(LeaveGameTest, TheBackKeyAsksAgainAndYesLeaves) {
  Back();
  app->Advance(0.5);
  ASSERT_TRUE(Question().IsShown());
  Back();  // pressed again: the question goes away, the game stays
  app->Advance(0.5);
  EXPECT_FALSE(Question().IsShown());
  EXPECT_EQ(Scene(), "_Game");
  Back();
  app->Advance(0.5);
  ASSERT_TRUE(Question().IsShown());
  Question().BtnConfirm->Click();
  app->Advance(0.5);
  EXPECT_NE(Scene(), "_Game");
  EXPECT_FALSE(Question().IsShown());
}

}  // namespace
}  // namespace ludo::app
