/*
 * Checks how Pango shapes and draws text: which characters join into clusters, which font draws
 * each part, how size and wrapping change the measure, and what becomes of invalid bytes. The
 * first tests ask PangoText directly. The last one sends a whole screen through a hidden
 * SdlWindow, saves it as a PNG and counts bright pixels in the file.
 */
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "TempDir.h"
#include "platform_sdl/PangoText.h"
#include "platform_sdl/SdlWindow.h"

namespace ludo::platform::sdl {
namespace {

size_t CodePoints(const std::string& s) {
  size_t n = 0;
  // Counts every byte that does not continue a UTF-8 character, which makes one per code point.
  // The rupee sign is E2 82 B9: only E2 counts, as the other two have 10 as their top bits.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(PangoText, DevanagariShapesIntoConjunctsAndEveryScriptHasAFont) {
  PangoText text;
  engine::TextStyle style;
  struct Case {
    const char* text;
    int max_clusters;  // shaped clusters; conjuncts and joined emoji make fewer than code points
  } cases[] = {
      {"क्षत्रिय", 4},  // क्ष + त्रि + य : nine code points
      {"हिन्दी", 4},    // हि + न् + दी : six code points
      {"🇮🇳", 1},       // a flag is one cluster from two regional indicators
      {"👍🏽", 1},       // emoji with a skin tone
  };
  for (const auto& c : cases) {
    int clusters = text.GlyphClusters(c.text, style);
    EXPECT_LE(clusters, c.max_clusters) << c.text;
    // Fewer clusters than code points shows that something really joined: the flag has two code
    // points and must make one cluster.
    EXPECT_LT(static_cast<size_t>(clusters), CodePoints(c.text)) << c.text;
    EXPECT_EQ(text.UnknownGlyphs(c.text, style), 0) << c.text << " has glyphs no font draws";
  }
  // Plain Latin letters do not join, so four letters stay four clusters.
  EXPECT_EQ(text.GlyphClusters("Ludo", style), 4);
}

TEST(PangoText, EachScriptComesFromItsFont) {
  PangoText text;
  engine::TextStyle style;
  const std::string line = "आपने ₹500 जीते 🎲 😀 🇮🇳 ok 12";
  struct Case {
    std::string part;
    std::string family;
  } cases[] = {
      {"आपने", "Noto Sans Devanagari"}, {"500", "Noto Sans"},   {"🎲", kEmojiFamily},
      {" 😀", "Noto Sans"},             {"🇮🇳", kEmojiFamily}, {"12", "Noto Sans"},
  };
  for (const auto& c : cases) {
    // This is a byte offset, and only the font at that byte is checked. The part that starts with
    // a space therefore asks about the space, which comes from the text font although an emoji
    // follows it.
    size_t at = line.find(c.part);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.FamilyAt(line, style, at), c.family) << c.part;
  }
}

TEST(PangoText, MeasureScalesWithSizeAndWraps) {
  PangoText text;
  engine::TextStyle style;
  style.size = 40;
  auto one = text.Measure("Play with friends", style, 0);
  style.size = 80;
  auto two = text.Measure("Play with friends", style, 0);
  // Two percent of slack, since glyph widths need not scale exactly.
  EXPECT_NEAR(two.x, 2 * one.x, one.x * 0.02);
  style.size = 40;
  // At 0.6 of its one-line width the text has to break, so the height must grow by more than half.
  auto wrapped = text.Measure("Play with friends", style, one.x * 0.6f);
  EXPECT_LE(wrapped.x, one.x * 0.6f + 1);
  EXPECT_GT(wrapped.y, one.y * 1.5f);
  style.wrap = false;
  EXPECT_FLOAT_EQ(text.Measure("Play with friends", style, one.x * 0.6f).y, one.y);
}

TEST(PangoText, InvalidUtf8IsDrawnNotDropped) {
  PangoText text;
  engine::TextStyle style;
  auto size = text.Measure(std::string("ok\xFF\xFEok"), style, 0);
  // The text is wider than the same letters alone, so the two bad bytes take up room of their own.
  EXPECT_GT(size.x, text.Measure("okok", style, 0).x);
  // C3 starts a two-byte character and nothing follows it, yet a picture must still come out.
  EXPECT_TRUE(text.Rasterize(std::string("\xC3"), style, 1, 0).has_value());
}

// A small screen of mixed scripts through the real renderer; the picture is kept for review
// when LUDO_SCREENSHOT_DIR is set.
TEST(PangoText, MixedScriptScreenshotHasInkWhereTheTextIs) {
  SdlWindowOptions o;
  o.window.width = 540;
  o.window.height = 960;
  o.window.hidden = true;
  o.vsync = false;
  auto window = SdlWindow::Create(o);
  ASSERT_TRUE(window.ok()) << window.error().message;

  engine::DrawList list;
  list.clear = engine::Color::FromHex("#1B2A7A");
  auto add_text = [&](const char* s, float y, float size, bool bold) {
    engine::DrawText t;
    t.text = s;
    t.quad = {{540, y}, {1000, 200}};
    t.style.size = size;
    t.style.bold = bold;
    t.style.color = {1, 1, 1, 1};
    t.style.outline = {0, 0, 0, 0.6f};
    t.style.outline_width = 3;
    list.commands.push_back(t);
  };
  // The panel goes into the list before the texts, so that they are drawn on top of it.
  engine::DrawImage panel;
  panel.path = "Common/Panel/dark";
  panel.quad = {{540, 900}, {1000, 1500}};
  list.commands.push_back(panel);
  add_text("हिन्दी", 350, 120, true);
  add_text("क्षत्रिय", 560, 110, false);
  add_text("Ludo Vemba 🎲 😀 🇮🇳", 760, 70, true);
  add_text("आपकी बारी है! आपने ₹500 जीते", 1000, 56, false);
  engine::DrawText wrapped;
  wrapped.text = "Roll a six to bring a pawn out. पासा फेंकें और जीतें!";
  wrapped.quad = {{540, 1300}, {800, 300}};
  wrapped.style.size = 48;
  wrapped.style.align = engine::TextAlign::Left;
  wrapped.style.color = engine::Color::FromHex("#FFE27A");
  list.commands.push_back(wrapped);

  ludo::testing::TempDir dir;
  auto file = dir.path() / "hindi_text.png";
  ASSERT_TRUE((*window)->Screenshot(list, file.string()).ok());
  ludo::testing::KeepForViewing(file);
  auto png = ludo::testing::ReadPng(file);
  // Count bright pixels in the band of the first word: shaped text leaves plenty of ink.
  int ink = 0;
  // The word is centred at (540, 350) in layout units, two to a pixel in this 540 by 960 window,
  // so its middle falls at pixel (270, 175). The band takes 25 rows on either side of that.
  for (int y = 150; y < 200; ++y)
    for (int x = 100; x < 440; ++x) ink += ludo::testing::Channel(png.At(x, y), 16) > 200;
  EXPECT_GT(ink, 500);
}

}  // namespace
}  // namespace ludo::platform::sdl
