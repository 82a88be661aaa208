// The `ludo` program itself: screenshots through the real renderer, and clear failures.
#include <gtest/gtest.h>

#include <cairo.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "TempDir.h"
#include "platform/desktop/Spawn.h"

namespace {

namespace fs = std::filesystem;

std::string Ludo() { return std::string(std::getenv("LUDO_BIN_DIR")) + "/ludo"; }

class LudoProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's own folders stay inside the test's folder.
    setenv("LUDO_DATA_DIR", (dir.path() / "data").c_str(), 1);
    setenv("LUDO_CONFIG_DIR", (dir.path() / "config").c_str(), 1);
  }
  ludo::testing::TempDir dir;
};

TEST_F(LudoProgramTest, ScreenshotOfTheSplashIsAPortraitPicture) {
  fs::path png = dir.path() / "splash.png";
  auto out = ludo::platform::desktop::RunForOutput({Ludo(), "--screenshot", png.string(), "--after", "1"});
  ASSERT_TRUE(out.has_value()) << "ludo --screenshot failed";
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(s), 540);
  EXPECT_EQ(cairo_image_surface_get_height(s), 960);
  // Plenty of different colours: a drawn scene, not a cleared window.
  std::set<uint32_t> colours;
  auto* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < 960; y += 7)
    for (int x = 0; x < 540; x += 7) colours.insert(*reinterpret_cast<uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 500u);
  cairo_surface_destroy(s);
  EXPECT_TRUE(fs::exists(dir.path() / "data" / "ludo.log"));
}

// A pass-and-play game played to its end through the real program: the result names the winner
// (the table tells the dialog that nobody at the phone is the one local player).
TEST_F(LudoProgramTest, PassAndPlayResultNamesTheWinner) {
  fs::path png = dir.path() / "result.png";
  auto out = ludo::platform::desktop::RunForOutput({Ludo(), "--screenshot", png.string(), "--play", "local", "--players",
                                                    "2", "--names", "Asha,Ravi", "--seed", "3", "--autoplay",
                                                    "--dialog", "GameResult"});
  ASSERT_TRUE(out.has_value()) << "ludo --screenshot failed";
  EXPECT_TRUE(fs::exists(png));
  std::ifstream log(dir.path() / "data" / "ludo.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(the result says "(Asha|Ravi) wins!")"))) << text;
}

TEST_F(LudoProgramTest, BadOptionsFailWithoutAPicture) {
  fs::path png = dir.path() / "never.png";
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"--no-such-option"}},
      {{"--screenshot", png.string(), "--scene", "_Nowhere"}},
      {{"--screenshot", png.string(), "--dialog", "NoSuchDialog"}},
      {{"--screenshot", (dir.path() / "missing-folder" / "x.png").string()}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{Ludo()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_FALSE(ludo::platform::desktop::RunForOutput(argv).has_value()) << c.args[0];
  }
  EXPECT_FALSE(fs::exists(png));
}

}  // namespace
