// Leaving a game on the phone, as the player does it: the menu button and the back key both ask
// first, and only "Yes" leaves the table.
#include <gtest/gtest.h>

#include "RunningGame.h"
#include "ingame/GameScene.h"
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
