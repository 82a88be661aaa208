// Words typed by a player reach the screen as written: the renderer never reads them as markup,
// so "<b>" and "&amp;" are shown, not obeyed or decoded.
#include <gtest/gtest.h>

#include "platform_sdl/PangoText.h"

namespace ludo::platform::sdl {
namespace {

TEST(PangoText, APlayersWordsAreDrawnAsWrittenNeverAsMarkup) {
  PangoText text;
  engine::TextStyle style;
  struct Case {
    const char* words;
    int clusters;  // one per character as written
  } cases[] = {
      {"<b>hi</b>", 9},
      {"&amp;", 5},
      {"<span foreground=\"red\">x</span>", 31},
      {"a < b && c > d", 14},
  };
  for (const auto& c : cases) EXPECT_EQ(text.GlyphClusters(c.words, style), c.clusters) << c.words;
  EXPECT_GT(text.Measure("<b>hi</b>", style, 0).x, text.Measure("hi", style, 0).x * 3);
}

}  // namespace
}  // namespace ludo::platform::sdl
