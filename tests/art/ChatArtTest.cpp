// The table chat's pictures: each draws something, the ten emoji are told apart, and every emoji's
// frames really move (no two neighbours alike) and are found only under its own folder.
// LUDO_ART_PREVIEW names a folder for a sheet of them all.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "art/Art.h"
#include "art/ingame/chat/ChatArt.h"
#include "art/ingame/emoji/EmojiArt.h"

namespace {

using ludo::art::Render;
namespace chat = ludo::art::ingame;

// Counts pixels whose alpha is above a quarter. In Cairo's ARGB32 on a little-endian machine the
// bytes run blue, green, red, alpha, hence the offset of 3.
size_t Drawn(const ludo::art::Bitmap& bmp) {
  size_t drawn = 0;
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x) drawn += bmp.pixels[static_cast<size_t>(y * bmp.stride + x * 4 + 3)] > 0x40;
  return drawn;
}

TEST(ChatArt, EveryPictureDrawsAndEveryEmojiMoves) {
  chat::RegisterChatArt();
  for (const std::string& path : chat::ChatPicturePaths()) {
    auto bmp = Render(path, 64, 64);
    ASSERT_TRUE(bmp.has_value()) << path;
    // 64 * 64 / 20 is 204, so at least 205 pixels have to be visible.
    EXPECT_GT(Drawn(*bmp), 64u * 64u / 20) << path << " is nearly empty";
  }
  ASSERT_EQ(chat::EmojiFolders().size(), 10u);
  // The opening frame of each emoji seen so far, to tell the emoji apart from one another.
  std::vector<std::vector<unsigned char>> firsts;
  for (const std::string& folder : chat::EmojiFolders()) {
    const auto frames = chat::EmojiFramePaths(folder);
    ASSERT_EQ(frames.size(), static_cast<size_t>(chat::kEmojiFrames)) << folder;
    std::vector<unsigned char> previous;
    for (const std::string& frame : frames) {
      auto bmp = Render(frame, 96, 96);
      ASSERT_TRUE(bmp.has_value()) << frame;
      // The first frame has no neighbour before it, so the comparison starts with the second.
      if (!previous.empty()) {
        EXPECT_NE(bmp->pixels, previous) << frame << " looks like the frame before it";
      }
      previous = bmp->pixels;
      // Only the opening frame is compared across folders; later frames are compared just within
      // their own emoji.
      if (frame == frames.front()) {
        for (const auto& other : firsts) EXPECT_NE(bmp->pixels, other) << folder;
        firsts.push_back(bmp->pixels);
      }
    }
  }
  EXPECT_TRUE(chat::EmojiFramePaths("Emoji/unknown_emoji").empty());
}

TEST(ChatArt, PreviewSheet) {
  const char* dir = std::getenv("LUDO_ART_PREVIEW");
  // GTEST_SKIP returns from the test, so dir is not null in what follows.
  if (!dir) GTEST_SKIP() << "set LUDO_ART_PREVIEW to a folder to write the sheet";
  chat::RegisterChatArt();
  std::vector<std::string> paths;
  for (const std::string& folder : chat::EmojiFolders()) paths.push_back(folder + "/0");
  for (const std::string& frame : chat::EmojiFramePaths("Emoji/claping_emoji")) paths.push_back(frame);
  paths.push_back("GamePlay/chat_button");
  paths.push_back("Chat/bubble");
  // Rows are rounded up: 13 pictures in 6 columns give (13 + 5) / 6 = 3 rows.
  const int cell = 180, cols = 6, rows = static_cast<int>(paths.size() + cols - 1) / cols;
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> sheet(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell, rows * cell), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(sheet.get());
  cairo_set_source_rgb(cr, 0.16, 0.12, 0.36);
  cairo_paint(cr);
  for (size_t i = 0; i < paths.size(); ++i) {
    // 16 less than the cell, which leaves a margin of 8 on each side.
    auto bmp = Render(paths[i], cell - 16, cell - 16);
    if (!bmp) continue;
    // This surface borrows the bitmap's pixels without copying them, so it has to be painted while
    // bmp is still in scope.
    cairo_surface_t* picture = cairo_image_surface_create_for_data(bmp->pixels.data(), CAIRO_FORMAT_ARGB32,
                                                                   bmp->width, bmp->height, bmp->stride);
    // Picture 7 falls in column 1, row 1, so its corner is at 1 * 180 + 8 = 188 both ways.
    cairo_set_source_surface(cr, picture, static_cast<double>(i % cols) * cell + 8, static_cast<double>(i / cols) * cell + 8);
    cairo_paint(cr);
    cairo_surface_destroy(picture);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(sheet.get(), (std::string(dir) + "/chat-sheet.png").c_str());
}

}  // namespace
