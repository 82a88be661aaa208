#include <gtest/gtest.h>

#include <sstream>

#include "TempDir.h"
#include "app/AppOptions.h"
#include "app/Application.h"
#include "network/ServerManager.h"
#include "platform_headless/HeadlessPlatform.h"

namespace ludo::app {
namespace {

AppOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "ludo");
  std::ostringstream out, err;
  ParsedOptions parsed = ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
  EXPECT_FALSE(parsed.exit_code) << err.str();
  return parsed.options;
}

class PlayOptionTest : public ::testing::Test {
 protected:
  // A data folder of its own: the embedded server's database is never one another build wrote.
  void SetUp() override { setenv("LUDO_DATA_DIR", (dir.path() / "data").c_str(), 1); }
  void TearDown() override {
    app.reset();
    Parse({});  // no game asked for: later tests start at the splash again
  }

  void Start(const AppOptions& options) {
    platform = platform::headless::MakeHeadlessPlatform(std::make_shared<platform::headless::HeadlessScript>());
    app = std::make_unique<Application>(platform, options, std::make_unique<engine::ManualClock>());
    auto started = app->Start();
    ASSERT_TRUE(started.ok()) << started.error().message;
  }

  testing::TempDir dir;
  platform::Platform platform;
  std::unique_ptr<Application> app;
};

TEST_F(PlayOptionTest, AGameOnThePhoneStartsAtTheTableInOfflineMode) {
  Start(Parse({"--play", "computer", "--players", "2", "--seed", "3"}));
  EXPECT_EQ(app->Loop().scenes().CurrentName(), "_Game");
  ASSERT_NE(network::ServerManager::Instance, nullptr);
  EXPECT_TRUE(network::ServerManager::Instance->IsOfflineMode());
}

TEST_F(PlayOptionTest, ALaterRunWithoutPlayStaysOnlineAtTheSplash) {
  Start(Parse({"--play", "local", "--players", "2"}));
  app.reset();
  Start(Parse({}));  // a later run asks for no game: the earlier request is not kept
  EXPECT_NE(app->Loop().scenes().CurrentName(), "_Game");
  ASSERT_NE(network::ServerManager::Instance, nullptr);
  EXPECT_FALSE(network::ServerManager::Instance->IsOfflineMode());
}

}  // namespace
}  // namespace ludo::app
