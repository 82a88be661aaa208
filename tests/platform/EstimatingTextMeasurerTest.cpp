/*
 * Checks the sizes the estimating measurer gives: how they grow, where lines break, and what
 * combining marks and broken UTF-8 do to them.
 */
#include <gtest/gtest.h>

#include "platform_headless/EstimatingTextMeasurer.h"

namespace ludo::platform::headless {
namespace {

engine::TextStyle Style(float size) {
  engine::TextStyle s;
  s.size = size;
  return s;
}

TEST(EstimatingTextMeasurer, GrowsWithTextAndSize) {
  EstimatingTextMeasurer m;
  // The last argument is the width to wrap at; 0 sets no limit.
  auto short_text = m.Measure("Play", Style(40), 0);
  auto long_text = m.Measure("Play with friends", Style(40), 0);
  auto big = m.Measure("Play", Style(80), 0);
  EXPECT_GT(long_text.x, short_text.x);
  EXPECT_FLOAT_EQ(long_text.y, short_text.y);
  EXPECT_NEAR(big.x, 2 * short_text.x, 0.01);
  EXPECT_EQ(m.Measure("", Style(40), 0).x, 0);
}

TEST(EstimatingTextMeasurer, WrapsAtSpacesWithinTheWidth) {
  EstimatingTextMeasurer m;
  auto one_line = m.Measure("one two three four five six", Style(40), 0);
  auto wrapped = m.Measure("one two three four five six", Style(40), 200);
  EXPECT_LE(wrapped.x, 200);
  EXPECT_GE(wrapped.y, 3 * one_line.y);
  auto no_wrap = Style(40);
  // With wrapping off the width of 200 is ignored, and the height stays that of one line.
  no_wrap.wrap = false;
  EXPECT_FLOAT_EQ(m.Measure("one two three four five six", no_wrap, 200).y, one_line.y);
  // A newline starts a second line even without a width limit.
  EXPECT_FLOAT_EQ(m.Measure("a\nb", Style(40), 0).y, 2 * one_line.y);
}

TEST(EstimatingTextMeasurer, CombiningDevanagariIsNarrowerThanItsBytes) {
  EstimatingTextMeasurer m;
  // Nine code points, three visible clusters: must not measure like nine Latin letters.
  auto hindi = m.Measure("क्षत्रिय", Style(40), 0);
  auto latin = m.Measure("abcdefgh", Style(40), 0);
  EXPECT_LT(hindi.x, latin.x);
  EXPECT_GT(hindi.x, 0);
}

TEST(EstimatingTextMeasurer, MalformedUtf8StillMeasures) {
  EstimatingTextMeasurer m;
  // The text ends inside a character: E0 announces three bytes, but only A4 follows. The length 4
  // counts a, b and these two bytes.
  auto size = m.Measure(std::string("ab\xE0\xA4", 4), Style(40), 0);
  EXPECT_GT(size.x, 0);
}

}  // namespace
}  // namespace ludo::platform::headless
