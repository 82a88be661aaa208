/*
 * Draws long runs from fixed seeds and counts the faces, then rebuilds dice from a seed's hex text
 * to see the same values come again, from the start or from a given roll on.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "server/referee/MatchDice.h"

namespace ludo::server {
namespace {

TEST(MatchDice, ValuesAreEvenOverManyDraws) {
  // Chi-square with five degrees of freedom over fixed seeds; 20.5 is the 0.1 % bound.
  for (int seed = 0; seed < 8; ++seed) {
    std::string hex(64, 'a');
    hex[0] = static_cast<char>('0' + seed);
    auto dice = MatchDice::FromSeed(hex);
    ASSERT_TRUE(dice);
    constexpr int kDraws = 60000;
    std::array<int, 7> counts{};
    for (int i = 0; i < kDraws; ++i) {
      const int value = dice->Next();
      ASSERT_GE(value, 1);
      ASSERT_LE(value, 6);
      counts[static_cast<std::size_t>(value)] += 1;
    }
    double chi = 0;
    for (int v = 1; v <= 6; ++v) {
      // 60000 draws make 10000 expected per face, so a face seen 10100 times adds 100 * 100 /
      // 10000 = 1 to chi.
      const double expected = kDraws / 6.0, d = counts[static_cast<std::size_t>(v)] - expected;
      chi += d * d / expected;
    }
    EXPECT_LT(chi, 20.5) << "seed " << hex;
  }
}

TEST(MatchDice, ASeedReplaysAndFreshSeedsDiffer) {
  MatchDice first = MatchDice::Fresh();
  std::string drawn;
  for (int i = 0; i < 20; ++i) drawn += static_cast<char>('0' + first.Next());
  auto replay = MatchDice::FromSeed(first.SeedHex());
  std::string again;
  for (int i = 0; i < 20; ++i) again += static_cast<char>('0' + replay->Next());
  EXPECT_EQ(again, drawn);
  // Resuming after ten rolls draws the last ten.
  auto resumed = MatchDice::FromSeed(first.SeedHex(), 10);
  std::string rest;
  for (int i = 0; i < 10; ++i) rest += static_cast<char>('0' + resumed->Next());
  EXPECT_EQ(rest, drawn.substr(10));
  EXPECT_NE(MatchDice::Fresh().SeedHex(), first.SeedHex());
  EXPECT_FALSE(MatchDice::FromSeed("xyz"));
  // This text has the 64 characters of a good seed, so only the letter g, which is no hex digit,
  // can cause the refusal.
  EXPECT_FALSE(MatchDice::FromSeed(std::string(64, 'g')));
}

}  // namespace
}  // namespace ludo::server
