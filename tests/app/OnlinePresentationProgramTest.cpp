// The online table's presentation through the real `ludo`: the matchmaking screen and the
// online results drawn over a running table, as their screenshot hooks show them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlayerFolders.h"
#include "platform/desktop/Spawn.h"

namespace {

namespace fs = std::filesystem;

std::string Ludo() { return std::string(std::getenv("LUDO_BIN_DIR")) + "/ludo"; }

class OnlinePresentationProgram : public ludo::app::testing_support::PlayerFoldersTest {
 protected:
  // Runs `ludo` on a four-seat table with the screenshot hook `dialog`; the log it wrote.
  std::string Shoot(const std::string& dialog) {
    const fs::path png = dir.path() / (dialog + ".png");
    auto out = ludo::platform::desktop::RunForOutput(
        {Ludo(), "--screenshot", png.string(), "--play", "computer", "--players", "4", "--seed", "7", "--dialog", dialog});
    EXPECT_TRUE(out.has_value()) << dialog;
    EXPECT_TRUE(fs::exists(png)) << dialog;
    std::ifstream log(dir.path() / "data" / "ludo.log");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  }
};

TEST_F(OnlinePresentationProgram, MatchmakingAndResultsShowOverTheTable) {
  struct Case {
    const char* dialog;
    const char* says;
  } cases[] = {
      {"Searching2", "the matchmaking screen shows You, ??? at 00:26"},
      {"Searching4Full", "the matchmaking screen shows You, Priyanka S..., Computer 1..., Rahul at 00:26"},
      {"OnlineWin", "the result says \"Share your success!\""},
      {"OnlineLose", "the result says \"Better luck next time!\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    const std::string log = Shoot(c.dialog);
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
  }
}

}  // namespace
