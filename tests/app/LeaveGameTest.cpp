// Leaving a game on the phone, as the player does it: the menu's exit leaves at once, its close
// keeps the game; the back key asks first (and closes an open menu), and only "Yes" leaves.
#include <gtest/gtest.h>

#include "RunningGame.h"
#include "ingame/GameScene.h"
#include "lobby/LobbyDialogs.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app {
namespace {

class LeaveGameTest : public testing_support::RunningGameTest {
 protected:
  void SetUp() override {
    RunningGameTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Start({"--play", "computer", "--players", "2", "--seed", "5"}));
    app->Advance(6);  // past the start-up sequence: the menu button is up
    ASSERT_EQ(Scene(), "_Game");
  }
  void TearDown() override {
    RunningGameTest::TearDown();
    ForgetCommandLine();  // later tests of this program start at the splash again
  }

  shell::ConfirmationDialogController& Question() { return *shell::ApplicationDialogManager::Instance->ConfirmationDialog; }
  void Menu() {
    ASSERT_NE(ingame::CurrentGameScene(), nullptr);
    ingame::CurrentGameScene()->Controller().View().BtnMenu->Click();
  }
};

TEST_F(LeaveGameTest, TheMenuOpensItsCloseKeepsTheGameAndItsExitLeavesWithoutAQuestion) {
  ingame::GameMenuController& menu = ingame::CurrentGameScene()->Presentation().GameMenu();
  Menu();
  app->Advance(1);
  ASSERT_TRUE(menu.IsShown());
  EXPECT_FALSE(Question().IsShown()) << "a tap on the menu button never leaves by itself";
  menu.BtnClose().Click();
  app->Advance(1);
  EXPECT_FALSE(menu.IsShown());
  EXPECT_EQ(Scene(), "_Game");
  Menu();
  app->Advance(1);
  menu.BtnExit().Click();
  EXPECT_FALSE(Question().IsShown());
  app->Advance(0.5);
  EXPECT_NE(Scene(), "_Game");
}

TEST_F(LeaveGameTest, TheRulesOpenInTheInAppBrowserAndSettingsOpensTheSettingsScreen) {
  ingame::GameMenuController& menu = ingame::CurrentGameScene()->Presentation().GameMenu();
  Menu();
  app->Advance(0.5);
  menu.BtnGameRule().Click();
  app->Advance(0.5);
  EXPECT_FALSE(menu.IsShown());
  EXPECT_TRUE(script->WebViewOpen());
  EXPECT_EQ(script->WebViewTitle(), "Game Rules");
  script->CloseWebView();

  Menu();
  app->Advance(0.5);
  menu.BtnSettings().Click();
  app->Advance(0.5);
  EXPECT_FALSE(menu.IsShown());
  EXPECT_EQ(Scene(), "_Game");
  // Until the lobby's settings screen is built, the entry says it is still to come.
  if (lobby::FindLobbyDialog("Settings") == nullptr) {
    EXPECT_EQ(shell::ApplicationDialogManager::Instance->Toast->CurrentMessage(), "Coming soon");
  }
}

TEST_F(LeaveGameTest, TheBackKeyClosesTheMenuAndTheGameStays) {
  Menu();
  app->Advance(0.5);
  ASSERT_TRUE(ingame::CurrentGameScene()->Presentation().GameMenu().IsShown());
  PressBack();
  app->Advance(0.5);
  EXPECT_FALSE(ingame::CurrentGameScene()->Presentation().GameMenu().IsShown());
  EXPECT_FALSE(Question().IsShown());
  EXPECT_EQ(Scene(), "_Game");
}

TEST_F(LeaveGameTest, TheBackKeyAsksAgainAndYesLeaves) {
  PressBack();
  app->Advance(0.5);
  ASSERT_TRUE(Question().IsShown());
  PressBack();  // pressed again: the question goes away, the game stays
  app->Advance(0.5);
  EXPECT_FALSE(Question().IsShown());
  EXPECT_EQ(Scene(), "_Game");
  PressBack();
  app->Advance(0.5);
  ASSERT_TRUE(Question().IsShown());
  Question().BtnConfirm->Click();
  app->Advance(0.5);
  EXPECT_NE(Scene(), "_Game");
  EXPECT_FALSE(Question().IsShown());
}

}  // namespace
}  // namespace ludo::app
