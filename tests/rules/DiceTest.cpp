/*
 * Checks the weighted dice and the random numbers behind them. GetDiceValue counts the turn, has
 * one of five lists chosen from the counters and from whether a pawn is out, draws a value from
 * that list and then updates the counts of sixes and misses. A list weights its values by
 * repeating them. The last tests pin the Rng itself, on which replaying a game from its seed
 * depends.
 */
#include "rules/Dice.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace ludo::rules {
namespace {

TEST(DiceTest, ListsHoldTheirValuesWithTheStatedChances) {
  struct Case {
    DiceList list;
    int entries;
    int sixes;
  };
  // Sixes: 7/12, 1/2, 3/8, 2/7, 1/11; the values 1 to 5 equally likely within each list.
  const Case cases[] = {{DiceList::A, 12, 7}, {DiceList::B, 10, 5}, {DiceList::C, 8, 3}, {DiceList::D, 7, 2}, {DiceList::E, 11, 1}};
  for (const auto& c : cases) {
    const auto values = DiceListValues(c.list);
    EXPECT_EQ(static_cast<int>(values.size()), c.entries) << DiceListName(c.list);
    std::map<int, int> counts;
    for (int v : values) counts[v] += 1;
    // operator[] creates missing keys, so after these lookups 1 to 6 all exist and a size of 6
    // means the list holds no other value. What the sixes leave is split evenly: 12 - 7 = 5 in A
    // is one each, 11 - 1 = 10 in E is two each.
    EXPECT_EQ(counts[6], c.sixes) << DiceListName(c.list);
    for (int v = 2; v <= 5; ++v) EXPECT_EQ(counts[v], counts[1]) << DiceListName(c.list) << " value " << v;
    EXPECT_EQ(counts.size(), 6u) << DiceListName(c.list);
  }
  // Pins the order of the entries too. begin and end come from separate calls, so DiceListValues
  // must hand out a view of the same lasting storage.
  EXPECT_EQ(std::vector<int>(DiceListValues(DiceList::A).begin(), DiceListValues(DiceList::A).end()),
            (std::vector<int>{6, 6, 4, 6, 5, 6, 6, 1, 6, 2, 3, 6}));
  EXPECT_EQ(std::vector<int>(DiceListValues(DiceList::D).begin(), DiceListValues(DiceList::D).end()),
            (std::vector<int>{2, 6, 5, 1, 4, 6, 3}));
}

TEST(DiceTest, ListSelectionByPawnsOutAndSixRate) {
  struct Case {
    const char* name;
    DiceInfoData info;  // TurnCount already counts the value being drawn
    bool pawnOut;
    DiceList list;
  };
  // The three numbers are TurnCount, SixCount and LastNon6Turn. The rate is SixCount * 100 /
  // TurnCount with the fraction cut off: 300 / 19 = 15.8 counts as 15 and gives D, 300 / 18 = 16.7
  // counts as 16 and gives E.
  const Case cases[] = {
      {"first value, no pawn out", {1, 0, 0}, false, DiceList::B},
      {"two values without six, no pawn out", {3, 0, 2}, false, DiceList::B},
      {"three values without six, no pawn out", {4, 0, 3}, false, DiceList::A},
      {"boost ignores the six rate", {10, 9, 3}, false, DiceList::A},
      {"pawn out, no six yet", {5, 0, 0}, true, DiceList::B},
      {"rate 4", {25, 1, 0}, true, DiceList::C},
      {"rate 5 (S=1, T=20)", {20, 1, 0}, true, DiceList::C},
      {"rate 6", {16, 1, 0}, true, DiceList::D},
      {"rate 10 (S=1, T=10)", {10, 1, 0}, true, DiceList::D},
      {"rate 15", {20, 3, 0}, true, DiceList::D},
      {"rate 15 from 15.8", {19, 3, 0}, true, DiceList::D},
      {"rate 16", {18, 3, 0}, true, DiceList::E},
      {"pawn out ignores the run without six", {40, 1, 5}, true, DiceList::C},
  };
  for (const auto& c : cases) EXPECT_EQ(SelectDiceList(c.info, c.pawnOut), c.list) << c.name;
}

TEST(DiceTest, CountersFollowEveryDraw) {
  Rng rng(7);
  for (bool pawnOut : {false, true}) {
    DiceInfoData info;
    for (int draw = 0; draw < 500; ++draw) {
      const DiceInfoData before = info;
      const DiceDraw d = GetDiceValue(info, pawnOut, rng);
      EXPECT_EQ(info.TurnCount, before.TurnCount + 1);
      DiceInfoData counted = before;
      // The list is chosen with the new turn already counted but its value not yet. This matters
      // at the edges: with one six, 16 turns make rate 6 and list D, 17 turns make rate 5 and list
      // C.
      counted.TurnCount += 1;
      EXPECT_EQ(d.list, SelectDiceList(counted, pawnOut));
      if (d.value == 6) {
        EXPECT_EQ(info.SixCount, before.SixCount + 1);
        EXPECT_EQ(info.LastNon6Turn, 0);
      } else {
        EXPECT_EQ(info.SixCount, before.SixCount);
        // Only values drawn without a pawn out count towards the boost.
        EXPECT_EQ(info.LastNon6Turn, before.LastNon6Turn + (pawnOut ? 0 : 1));
      }
    }
  }
}

TEST(DiceTest, ThreeValuesWithoutSixWhileNoPawnIsOutSwitchToListA) {
  Rng rng(3);
  DiceInfoData info;
  int withoutSix = 0;
  // Inside the loop the run is at most 2, so these draws come from B; the switch shows in the draw
  // after it.
  while (withoutSix < 3) {
    const DiceDraw d = GetDiceValue(info, false, rng);
    EXPECT_EQ(d.list, withoutSix > 2 ? DiceList::A : DiceList::B);
    withoutSix = d.value == 6 ? 0 : withoutSix + 1;
  }
  EXPECT_EQ(GetDiceValue(info, false, rng).list, DiceList::A);
}

TEST(DiceTest, EveryEntryOfEveryListIsDrawnWithItsChance) {
  // Counters that pin each list: boost (A), no six yet (B), rate 5 (C), 10 (D), 50 (E).
  const std::array<std::pair<DiceInfoData, bool>, 5> pins = {{
      {{0, 0, 3}, false}, {{0, 0, 0}, true}, {{19, 1, 0}, true}, {{9, 1, 0}, true}, {{1, 1, 0}, true}}};
  Rng rng(11);
  constexpr int kDraws = 110000;
  for (int l = 0; l < kDiceListCount; ++l) {
    const auto values = DiceListValues(static_cast<DiceList>(l));
    std::map<int, int> seen;
    for (int i = 0; i < kDraws; ++i) {
      // A fresh copy for each draw keeps the counters pinned, as GetDiceValue changes them. It
      // adds the turn first, so 19 becomes 20 and one six in 20 is rate 5.
      DiceInfoData info = pins[static_cast<std::size_t>(l)].first;
      const DiceDraw d = GetDiceValue(info, pins[static_cast<std::size_t>(l)].second, rng);
      ASSERT_EQ(static_cast<int>(d.list), l);
      seen[d.value] += 1;
    }
    std::map<int, int> expected;
    for (int v : values) expected[v] += 1;
    for (const auto& [value, entries] : expected) {
      const double share = static_cast<double>(seen[value]) / kDraws;
      const double chance = static_cast<double>(entries) / static_cast<double>(values.size());
      // Over 110000 draws the standard deviation of a share is about 0.0015 at most, so 0.01
      // leaves ample room.
      EXPECT_NEAR(share, chance, 0.01) << "list " << DiceListName(static_cast<DiceList>(l)) << " value " << value;
    }
  }
}

TEST(RandomTest, SameSeedSameSequenceOnEveryMachine) {
  // Fixed outputs: a change here breaks the replay of every recorded game.
  Rng rng(1);
  const std::array<std::uint64_t, 3> expected = {0xb3f2af6d0fc710c5ull, 0x853b559647364ceaull, 0x92f89756082a4514ull};
  for (std::uint64_t value : expected) EXPECT_EQ(rng.Next(), value);
  EXPECT_EQ(DeriveSeed(1, 0), 0xbeeb8da1658eec67ull);

  Rng a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const std::uint64_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    // Once a difference is found, c is no longer advanced; one difference is all the test needs.
    differs = differs || x != c.Next();
  }
  EXPECT_TRUE(differs);
  EXPECT_NE(DeriveSeed(1, 0), DeriveSeed(1, 1));
  EXPECT_NE(DeriveSeed(1, 0), DeriveSeed(2, 0));
}

TEST(RandomTest, BoundedDrawsCoverTheirRangeEvenly) {
  Rng rng(5);
  for (std::uint32_t bound : {1u, 2u, 7u, 12u}) {
    std::vector<int> counts(bound, 0);
    const int draws = 12000 * static_cast<int>(bound);
    for (int i = 0; i < draws; ++i) {
      const std::uint32_t v = rng.Below(bound);
      ASSERT_LT(v, bound);
      counts[v] += 1;
    }
    // The draws scale with the bound, so 12000 hits are expected for each value. The standard
    // deviation stays near 100 or below, which makes 600 a wide margin.
    for (int count : counts) EXPECT_NEAR(count, 12000, 600) << "bound " << bound;
  }
  for (int i = 0; i < 1000; ++i) {
    const int v = rng.Between(-1, 1);
    EXPECT_TRUE(v >= -1 && v <= 1);
  }
}

}  // namespace
}  // namespace ludo::rules
