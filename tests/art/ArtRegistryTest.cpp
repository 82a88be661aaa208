/*
 * Checks how a picture path turns into pixels, from registered recipes, the shared pictures and
 * PNG files in asset folders. Most tests go through Render and judge the bitmap it returns, often
 * through PixelAt. The registry and the asset folder list are shared by the whole process: recipes
 * registered here stay registered, while the ArtFiles fixture puts the folder list back after each
 * test.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>

#include "art/Art.h"
#include "TempDir.h"

namespace ludo::art {
namespace {

// The colour is captured by value because the recipe runs after Solid has returned. It ignores the
// size it is given, since cairo_paint fills the whole surface.
RecipeInfo Solid(double r, double g, double b) {
  return {[=](cairo_t* cr, double, double, const std::string&) {
            cairo_set_source_rgb(cr, r, g, b);
            cairo_paint(cr);
          },
          10, 10};
}

// Pixel (x, y) as 0xAARRGGBB (Cairo's native-endian ARGB32).
uint32_t PixelAt(const Bitmap& b, int x, int y) {
  // Rows are stepped by the stride, in bytes, because Cairo may pad a row. With a stride of 16,
  // pixel (2, 1) starts at byte 1 * 16 + 2 * 4 = 24.
  return *reinterpret_cast<const uint32_t*>(b.pixels.data() + y * b.stride + x * 4);
}

// The exact path also fits both wildcards, and Deep/x fits two of them, so blue and green appear
// only if the most specific entry wins.
TEST(ArtRegistry, ExactBeatsPrefixAndLongerPrefixWins) {
  Register("Test/Reg/*", Solid(1, 0, 0));
  Register("Test/Reg/Deep/*", Solid(0, 1, 0));
  Register("Test/Reg/Deep/exact", Solid(0, 0, 1));
  struct Case {
    const char* path;
    uint32_t pixel;
  } cases[] = {
      {"Test/Reg/anything", 0xFFFF0000},
      {"Test/Reg/Deep/x", 0xFF00FF00},
      {"Test/Reg/Deep/exact", 0xFF0000FF},
  };
  for (const auto& c : cases) {
    auto bmp = Render(c.path, 4, 3);
    ASSERT_TRUE(bmp.has_value()) << c.path;
    EXPECT_EQ(bmp->width, 4);
    EXPECT_EQ(bmp->height, 3);
    EXPECT_EQ(PixelAt(*bmp, 2, 1), c.pixel) << c.path;
  }
  EXPECT_EQ(Find("Test/Other"), nullptr);
}

TEST(ArtRegistry, SharedPicturesAreRegisteredAndDrawSomething) {
  for (const char* path : {"Brand/logo", "Brand/emblem", "Common/Button/green", "Common/Panel/dark",
                           "Common/Background/splash", "Default/User/1", "Default/User/8", "network_icon",
                           "Common/Bar/fill", "Common/white"}) {
    auto bmp = Render(path, 96, 96);
    ASSERT_TRUE(bmp.has_value()) << path;
    size_t opaque = 0;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) opaque += (PixelAt(*bmp, x, y) >> 24) > 0x80;
    // At least 922 of the 9216 pixels must be more than half opaque.
    EXPECT_GT(opaque, 96u * 96u / 10) << path << " is nearly empty";
  }
}

TEST(ArtRegistry, DefaultAvatarsDiffer) {
  std::vector<std::vector<unsigned char>> seen;
  for (int n = 1; n <= 8; ++n) {
    auto bmp = Render("Default/User/" + std::to_string(n), 64, 64);
    ASSERT_TRUE(bmp.has_value());
    // Each avatar is held against all earlier ones, so a repeat is caught wherever it stands in
    // the row.
    for (const auto& other : seen) EXPECT_NE(bmp->pixels, other) << "avatar " << n;
    seen.push_back(bmp->pixels);
  }
}

TEST(ArtRegistry, BadSizesAndUnknownPathsGiveNothing) {
  EXPECT_FALSE(Render("Brand/logo", 0, 10).has_value());
  EXPECT_FALSE(Render("Brand/logo", 10, -1).has_value());
  EXPECT_FALSE(Render("Brand/logo", 100000, 10).has_value());
  EXPECT_FALSE(Render("No/Such/Picture", 10, 10).has_value());
}

class ArtFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "Flags");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, (dir.path() / "Flags" / "in.png").c_str());
    cairo_surface_destroy(s);
    std::filesystem::create_directories(dir.path() / "secret");
    // The copy is a valid PNG, so when a path leading to it is refused, the cause is the path and
    // not the file.
    std::filesystem::copy_file(dir.path() / "Flags" / "in.png", dir.path() / "secret" / "key.png");
    std::ofstream(dir.path() / "Flags" / "broken.png") << "not a png";
    // Saved before the list is replaced, as TearDown needs the old value.
    saved = AssetDirs();
    // The first folder does not exist, so the lookup has to carry on to the second.
    SetAssetDirs({(dir.path() / "none").string(), dir.path().string()});
  }
  void TearDown() override { SetAssetDirs(saved); }
  std::vector<std::string> saved;
  ludo::testing::TempDir dir;
};

TEST_F(ArtFiles, LoadsPngScaledToTheAskedSize) {
  auto bmp = Render("Flags/in", 16, 4);
  ASSERT_TRUE(bmp.has_value());
  EXPECT_EQ(bmp->width, 16);
  EXPECT_EQ(bmp->height, 4);
  // An 8 by 8 picture stretched to 16 by 4 does not keep its proportions. The middle is sampled,
  // away from any blending at the edges.
  EXPECT_EQ(PixelAt(*bmp, 8, 2), 0xFF0000FFu);
}

TEST_F(ArtFiles, RejectsPathsThatLeaveTheAssetFolders) {
  // Some of these, such as "Flags//in", would reach a real picture if handed to the file system,
  // yet they must be refused as well.
  for (const char* path : {"Flags/../secret/key", "/etc/passwd", "Flags//in", "./Flags/in", "Flags\\in", ""}) {
    EXPECT_FALSE(Render(path, 8, 8).has_value()) << path;
  }
  // The file exists but cannot be decoded, which must end in an empty result.
  EXPECT_FALSE(Render("Flags/broken", 8, 8).has_value());
}

}  // namespace
}  // namespace ludo::art
