// Every built-in picture the services name is one the registry can draw, and the picture rules
// for avatars and flags.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "art/Art.h"
#include "shell/app/BuiltInPictures.h"

namespace ludo::shell {
namespace {

// The shared list for the drawing test and the preview sheet: 15 fixed entries and four pawns, 19
// names. A picture added to the services is covered by both once it is listed here.
std::vector<std::string> NamedPictures() {
  using P = BuiltInPictures;
  std::vector<std::string> names = {
      P::GetNetworkIcon(),    P::GetOopsIcon(),        P::GetServerDisconnectIcon(),
      P::GetToggleIcon(true), P::GetToggleIcon(false), P::GetRadioIcon(true),
      P::GetRadioIcon(false), P::GetArrowIcon(),       P::GetStarIcon(),
      P::GetHandIcon(true),   P::GetHandIcon(false),   P::GetBannerNotFound(),
      P::GetWinnerRank(1),    P::GetWinnerRank(4),     P::GetDefaultImage("default/User/7")};
  // GetPawnSprite returns an optional, and dereferencing it is valid only for the colours 0 to 3;
  // the test below expects nothing for 4 and -1.
  for (int color = 0; color < 4; ++color) names.push_back(*P::GetPawnSprite(color));
  return names;
}

TEST(BuiltInPicturesTest, EveryNamedPictureIsDrawn) {
  for (const auto& name : NamedPictures()) {
    EXPECT_TRUE(BuiltInPictures::Exists(name)) << name;
    EXPECT_NE(art::Find(name), nullptr) << name;
    auto drawn = art::Render(name, 48, 48);
    // Stops the whole test on a missing picture, because the pixel loop would dereference an empty
    // optional.
    ASSERT_TRUE(drawn.has_value()) << name;
    bool painted = false;
    // Walks the alpha bytes: a pixel takes four bytes and, on a little-endian machine, alpha is
    // the last, at 3, 7, 11 and so on. One value above zero proves that something was drawn.
    for (size_t i = 3; i < drawn->pixels.size() && !painted; i += 4) painted = drawn->pixels[i] != 0;
    EXPECT_TRUE(painted) << name << " draws nothing";
  }
  EXPECT_FALSE(BuiltInPictures::GetPawnSprite(4).has_value());
  EXPECT_FALSE(BuiltInPictures::GetPawnSprite(-1).has_value());
}

TEST(BuiltInPicturesTest, AvatarsFlagsAndColours) {
  // A built-in avatar name wins over the player's own picture address and loses its extension; the
  // address is used only when the name is empty.
  EXPECT_EQ(BuiltInPictures::GetDefaultUserImagePath("3.png", "https://x.test/me.jpg"), "Default/User/3");
  EXPECT_EQ(BuiltInPictures::GetDefaultUserImagePath("", "https://x.test/me.jpg"), "https://x.test/me.jpg");
  EXPECT_TRUE(BuiltInPictures::IsBuiltInPicture("12.png"));
  EXPECT_FALSE(BuiltInPictures::IsBuiltInPicture("https://x.test/me.jpg"));
  EXPECT_EQ(BuiltInPictures::GetCountryFlag(""), "Flags/default_country");
  EXPECT_EQ(BuiltInPictures::GetCountryFlag("in.png"), "Flags/in");
  // A full address is no built-in flag, so the result is empty rather than the default flag.
  EXPECT_EQ(BuiltInPictures::GetCountryFlag("https://flags.test/in.png"), std::nullopt);
  EXPECT_EQ(BuiltInPictures::GetColor(records::PinColor::red), "#BC1419");
  EXPECT_EQ(BuiltInPictures::GetColor(records::PinColor::blue), "#0F95E4");
}

// LUDO_ART_PREVIEW=<folder> writes the named pictures side by side, to look at them.
TEST(BuiltInPicturesTest, PreviewSheet) {
  const char* dir = std::getenv("LUDO_ART_PREVIEW");
  if (dir == nullptr) GTEST_SKIP() << "set LUDO_ART_PREVIEW to a folder to write the sheet";
  const auto names = NamedPictures();
  const int cell = 128;
  cairo_surface_t* sheet =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cell * 8, cell * ((names.size() + 7) / 8));
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.16, 0.12, 0.36);
  cairo_paint(cr);
  for (size_t i = 0; i < names.size(); ++i) {
    auto drawn = art::Render(names[i], cell - 16, cell - 16);
    if (!drawn) continue;
    // Cairo uses these pixels in place without copying them, so the drawn picture must stay alive
    // until it has been painted.
    cairo_surface_t* picture = cairo_image_surface_create_for_data(
        drawn->pixels.data(), CAIRO_FORMAT_ARGB32, drawn->width, drawn->height, drawn->stride);
    // Index 10 falls in column 2 of row 1, at x = 264 and y = 136. The 8 pixels added centre a
    // 112-pixel picture in its 128-pixel cell.
    cairo_set_source_surface(cr, picture, static_cast<double>(i % 8) * cell + 8,
                             static_cast<double>(i / 8) * cell + 8);
    cairo_paint(cr);
    cairo_surface_destroy(picture);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(sheet, (std::string(dir) + "/services-pictures.png").c_str());
  cairo_surface_destroy(sheet);
}

}  // namespace
}  // namespace ludo::shell
