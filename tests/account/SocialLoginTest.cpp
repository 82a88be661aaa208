// While the sign-in screens keep it active, a reconnected hub takes the loader away; the game's
// time follows whether the game is shown.
#include "../shell/DialogFixture.h"
#include "account/google/SocialLogin.h"
#include "network/SignalRConnection.h"

namespace ludo::account {
namespace {

using SocialLoginTest = shell::testing::DialogFixture;

TEST_F(SocialLoginTest, HidesTheLoaderOnReconnectionWhileActive) {
  SocialLogin social(loop.scheduler());
  EXPECT_EQ(SocialLogin::Instance, &social);
  manager->ShowLoader("Connecting");
  network::SignalRConnection::ReconnectedToServer.Invoke();
  EXPECT_FALSE(manager->LoaderDialog->IsShown());

  social.SetActive(false);
  manager->ShowLoader("Connecting");
  network::SignalRConnection::ReconnectedToServer.Invoke();
  EXPECT_TRUE(manager->LoaderDialog->IsShown()) << "an inactive one leaves the loader alone";

  social.OnGameShown(false);
  EXPECT_EQ(loop.scheduler().TimeScale(), 0);
  social.OnGameShown(true);
  EXPECT_EQ(loop.scheduler().TimeScale(), 1);
}

}  // namespace
}  // namespace ludo::account
