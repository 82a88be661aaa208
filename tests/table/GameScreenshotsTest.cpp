// Pictures of games on the phone through the desktop renderer (SDL's offscreen driver): the start,
// a capture and the result. Set LUDO_SHOTS to a folder to write them; without it the test only
// checks that the renderer draws the table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TableHarness.h"
#include "art/table/TableArt.h"
#include "platform_sdl/SdlWindow.h"

namespace ludo::table::testing {
namespace {

class GameShots : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    art::table::RegisterTableArt();
    platform::sdl::SdlWindowOptions options;
    options.window.width = 1080;
    options.window.height = 1920;
    options.window.hidden = true;
    options.renderer = platform::sdl::RendererKind::Software;
    options.vsync = false;
    auto window = platform::sdl::SdlWindow::Create(options);
    if (!window) GTEST_SKIP() << "no renderer: " << window.error().message;
    window_ = std::move(*window);
    const char* dir = std::getenv("LUDO_SHOTS");
    dir_ = dir ? dir : ::testing::TempDir();
  }

  void Shot(TableHarness& harness, const std::string& name) {
    harness.Loop().drawing().SetTextMeasurer(&window_->Text());
    engine::DrawList list;
    harness.Loop().BuildDrawList(list);
    EXPECT_GT(list.commands.size(), 50u);
    const std::string path = (std::filesystem::path(dir_) / (name + ".png")).string();
    auto written = window_->Screenshot(list, path);
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
  }

  std::unique_ptr<platform::sdl::SdlWindow> window_;
  std::string dir_;
};

TEST_F(GameShots, StartCaptureAndResult) {
  TableHarness harness(ComputerGame(4, 20261223, records::PinColor::red));
  harness.Run().Advance(1.4);  // the countdown is on
  Shot(harness, "game-start");

  const size_t before = harness.sounds.size();
  ASSERT_TRUE(harness.Run().RunUntil(
      [&] {
        harness.PlayHumans();
        for (size_t i = before; i < harness.sounds.size(); ++i)
          if (harness.sounds[i].cue == AUDIO::BITE_PAWN) return true;
        return false;
      },
      4000, true));
  harness.Run().Advance(0.1);  // the captured pawn on its way home
  Shot(harness, "game-capture");

  ASSERT_TRUE(harness.PlayToResult());
  harness.Run().Advance(0.6);
  Shot(harness, "game-result");
}

}  // namespace
}  // namespace ludo::table::testing
