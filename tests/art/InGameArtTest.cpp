// The online table's pictures: each draws something, and the matchmaking reels' stock avatars
// are told apart. LUDO_ART_PREVIEW names a folder for a sheet of them all.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "art/Art.h"
#include "art/ingame/InGameArt.h"
#include "art/ingame/menu/MenuArt.h"

namespace {

using ludo::art::Render;

uint32_t PixelAt(const ludo::art::Bitmap& bmp, int x, int y) {
  // The stride is in bytes and can exceed width * 4, so the row offset must come from it. The
  // result holds alpha in its top 8 bits whatever the machine's byte order.
  return *reinterpret_cast<const uint32_t*>(&bmp.pixels[static_cast<size_t>(y * bmp.stride + x * 4)]);
}

TEST(InGameArt, EveryPictureDrawsAndTheStockAvatarsDiffer) {
  // Both sets must be registered before the first Render, because the loop below covers the
  // table's and the menu's pictures together.
  ludo::art::ingame::RegisterInGameArt();
  ludo::art::ingame::RegisterMenuArt();
  std::vector<std::string> paths = ludo::art::ingame::InGamePicturePaths();
  for (const std::string& path : ludo::art::ingame::MenuPicturePaths()) paths.push_back(path);
  for (const std::string& path : paths) {
    auto bmp = Render(path, 64, 64);
    ASSERT_TRUE(bmp.has_value()) << path;
    size_t drawn = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) drawn += (PixelAt(*bmp, x, y) >> 24) > 0x40;
    // The bar is low, 205 of 4096 pixels with alpha above 0x40, so that thin icons pass while
    // blank ones fail.
    EXPECT_GT(drawn, 64u * 64u / 20) << path << " is nearly empty";
  }
  std::vector<std::vector<unsigned char>> seen;
  for (int n = 0; n < ludo::art::ingame::kStockAvatarCount; ++n) {
    auto bmp = Render(ludo::art::ingame::StockAvatarPath(n), 64, 64);
    ASSERT_TRUE(bmp.has_value()) << n;
    // Compares the whole pixel buffer with every earlier avatar, so one differing pixel is enough
    // to pass.
    for (const auto& other : seen) EXPECT_NE(bmp->pixels, other) << "stock avatar " << n;
    seen.push_back(bmp->pixels);
  }
}

TEST(InGameArt, PreviewSheet) {
  const char* dir = std::getenv("LUDO_ART_PREVIEW");
  // Without the variable the test ends here and writes nothing.
  if (!dir) GTEST_SKIP() << "set LUDO_ART_PREVIEW to a folder to write the sheet";
  ludo::art::ingame::RegisterInGameArt();
  const auto& paths = ludo::art::ingame::InGamePicturePaths();
  // Adding cols - 1 before dividing gives a last, partly filled row its place: 7 pictures need 2
  // rows.
  const int cell = 180, cols = 6, rows = static_cast<int>(paths.size() + cols - 1) / cols;
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> sheet(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cell, rows * cell), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(sheet.get());
  cairo_set_source_rgb(cr, 0.16, 0.12, 0.36);
  cairo_paint(cr);
  for (size_t i = 0; i < paths.size(); ++i) {
    auto bmp = Render(paths[i], cell - 16, cell - 16);
    // A picture that does not render leaves its cell empty. The others keep their places, since
    // the position comes from i.
    if (!bmp) continue;
    // No pixels are copied, so bmp has to outlive the painting below.
    cairo_surface_t* picture = cairo_image_surface_create_for_data(bmp->pixels.data(), CAIRO_FORMAT_ARGB32,
                                                                   bmp->width, bmp->height, bmp->stride);
    // The column is i % 6 and the row i / 6, with 8 pixels of margin: picture 8 starts at (368,
    // 188).
    cairo_set_source_surface(cr, picture, static_cast<double>(i % cols) * cell + 8, static_cast<double>(i / cols) * cell + 8);
    cairo_paint(cr);
    cairo_surface_destroy(picture);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(sheet.get(), (std::string(dir) + "/ingame-sheet.png").c_str());
}

}  // namespace
