#include <gtest/gtest.h>

#include "RunningGame.h"
#include "network/ServerManager.h"

namespace ludo::app {
namespace {

class PlayOptionTest : public testing_support::RunningGameTest {
 protected:
  void TearDown() override {
    RunningGameTest::TearDown();
    ForgetCommandLine();  // no game asked for: later tests start at the splash again
  }
};

TEST_F(PlayOptionTest, AGameOnThePhoneStartsAtTheTableInOfflineMode) {
  Start({"--play", "computer", "--players", "2", "--seed", "3"});
  EXPECT_EQ(Scene(), "_Game");
  ASSERT_NE(network::ServerManager::Instance, nullptr);
  EXPECT_TRUE(network::ServerManager::Instance->IsOfflineMode());
}

TEST_F(PlayOptionTest, ALaterRunWithoutPlayStaysOnlineAtTheSplash) {
  Start({"--play", "local", "--players", "2"});
  Stop();
  Start();  // a later run asks for no game: the earlier request is not kept
  EXPECT_NE(Scene(), "_Game");
  ASSERT_NE(network::ServerManager::Instance, nullptr);
  EXPECT_FALSE(network::ServerManager::Instance->IsOfflineMode());
}

}  // namespace
}  // namespace ludo::app
