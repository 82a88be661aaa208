/*
 * Checks how the computer picks a pawn, first on hand-made layouts with a known answer, then on
 * random ones against a second, plainer implementation. A decision starts from the pawns the dice
 * can move; if these leave a real choice, the heuristics are asked in a fixed order: kill, open,
 * win box, danger, safe, follow, highest. The first one with an answer wins. Positions are indices
 * on the deciding player's own path, with -1 for a pawn in the yard and 56 for the win box.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "rules/Computer.h"
#include "rules/Random.h"

namespace ludo::rules {
namespace {

// Opponents are given on the computer's path, with -1 for one standing off it. The choice is empty
// when there are no candidates, and a forced case still names its pawn.
struct DecisionCase {
  const char* name;
  PawnPositions pawns;
  std::vector<int> opponents;
  int dice;
  std::vector<int> candidates;
  bool forced;
  std::optional<int> choice;
  Rule rule;
};

TEST(ComputerTest, EveryHeuristicDecidesItsExample) {
  const DecisionCase cases[] = {
      {"a six with all pawns in the yard opens pawn 0", {-1, -1, -1, -1}, {}, 6, {0, 1, 2, 3}, false, 0, Rule::Open},
      {"a lone candidate is forced", {10, -1, -1, -1}, {14}, 3, {0}, true, 0, Rule::Forced},
      {"candidates sharing a cell are forced", {10, 10, 56, -1}, {12}, 2, {0, 1}, true, 0, Rule::Forced},
      {"nothing can move", {-1, -1, 56, -1}, {5}, 3, {}, false, std::nullopt, Rule::None},
      {"4 from 10 captures the opponent at 14", {10, 30, -1, -1}, {14}, 4, {0, 1}, false, 0, Rule::Kill},
      {"the kill comes before opening", {-1, 30, -1, -1}, {36}, 6, {0, 1, 2, 3}, false, 1, Rule::Kill},
      {"a yard pawn reckons its kill from -1", {-1, 30, -1, -1}, {5}, 6, {0, 1, 2, 3}, false, 0, Rule::Kill},
      {"3 from 53 reaches the win box", {20, 53, -1, -1}, {}, 3, {0, 1}, false, 1, Rule::WinBox},
      {"the pawn 3 ahead of an opponent is in danger", {20, 30, -1, -1}, {17}, 2, {0, 1}, false, 0, Rule::Danger},
      {"an opponent at 50 is 48 behind a pawn at 2", {2, 30, -1, -1}, {50}, 1, {0, 1}, false, 0, Rule::Danger},
      {"an opponent off the path counts from -1", {2, 40, -1, -1}, {-1}, 1, {0, 1}, false, 0, Rule::Danger},
      {"the nearer threat wins", {20, 30, -1, -1}, {17, 28}, 1, {0, 1}, false, 1, Rule::Danger},
      {"a nearer threat found first is kept", {20, 30, -1, -1}, {18, 27}, 1, {0, 1}, false, 0, Rule::Danger},
      {"across the start, the last pawn checked wins", {2, 1, 30, -1}, {50}, 1, {0, 1, 2}, false, 0, Rule::Danger},
      {"a pawn on a safe cell is not in danger", {8, 30, -1, -1}, {5}, 1, {0, 1}, false, 0, Rule::Follow},
      {"moving onto a safe cell", {5, 30, -1, -1}, {}, 3, {0, 1}, false, 0, Rule::Safe},
      {"the most advanced of two reaching safety", {5, 18, -1, -1}, {}, 3, {0, 1}, false, 1, Rule::Safe},
      {"no heuristic applies: the most advanced moves", {5, 30, -1, -1}, {}, 1, {0, 1}, false, 1, Rule::Highest},
      {"highest: first among equals", {30, 30, 20, -1}, {}, 2, {0, 1, 2}, false, 0, Rule::Highest},
      {"an opponent far ahead changes nothing", {5, 30, -1, -1}, {45}, 1, {0, 1}, false, 1, Rule::Highest},
  };
  for (const auto& c : cases) {
    const Decision d = DecideComputerMove(c.pawns, c.opponents, c.dice);
    EXPECT_EQ(std::vector<int>(d.candidates.begin(), d.candidates.end()), c.candidates) << c.name;
    EXPECT_EQ(d.forced, c.forced) << c.name;
    EXPECT_EQ(d.choice, c.choice) << c.name;
    // Comparing names makes a failure readable, and the next test pins them as distinct words.
    EXPECT_STREQ(RuleName(d.rule), RuleName(c.rule)) << c.name;
  }
}

TEST(ComputerTest, RuleNames) {
  const std::pair<Rule, const char*> names[] = {
      {Rule::Forced, "forced"}, {Rule::Kill, "kill"},   {Rule::Open, "open"},       {Rule::WinBox, "winbox"}, {Rule::Danger, "danger"},
      {Rule::Safe, "safe"},     {Rule::Follow, "follow"}, {Rule::Highest, "highest"}, {Rule::None, "none"}};
  for (const auto& [rule, name] : names) EXPECT_STREQ(RuleName(rule), name);
}

// The heuristics written out plainly, loop by loop, as the computer has always reasoned. The rule
// book answers the same questions with a set of positions; both must agree on every layout.
namespace plain {
// Candidates form the outer loop, so the first pawn able to hit anyone wins. A yard pawn counts
// from -1, so with a six it hits 5.
std::optional<int> Kill(const PawnPositions& p, const PawnIds& c, const std::vector<int>& q, int d) {
  if (q.empty()) return std::nullopt;
  for (int id : c)
    for (int o : q)
      if (p[id] + d == o) return id;
  return std::nullopt;
}
// Takes q by value because it sorts it. Pawns are visited from the rearmost forwards, which
// decides ties between equal gaps.
std::optional<int> Danger(const PawnPositions& p, const PawnIds& c, std::vector<int> q) {
  std::vector<int> exposed;
  for (int id : c)
    if (!IsSafePathIndex(p[id])) exposed.push_back(id);
  std::stable_sort(exposed.begin(), exposed.end(), [&](int a, int b) { return p[a] < p[b]; });
  if (q.empty()) return std::nullopt;
  std::stable_sort(q.begin(), q.end(), [](int a, int b) { return a > b; });
  int best = 56;
  std::optional<int> result;
  for (int id : exposed)
    for (int o : q) {
      const int g = p[id] - o;
      // A gap below -47 is an opponent shortly before the start, seen from a pawn just past it: 2
      // - 50 = -48 counts, 3 - 50 = -47 does not. This branch ignores best, so a later pawn
      // replaces an earlier one. As best is then negative, no ordinary gap of 0 to 5 can win any
      // more.
      if (g < -47 || (g >= 0 && g <= 5 && g < best)) {
        result = id;
        best = g;
      }
    }
  return result;
}
// Looks 1 to 4 steps behind each pawn and keeps the smallest gap, the first one on a tie. In the
// chain, Danger has already answered such gaps for pawns on unsafe cells, so what is left to
// decide here are pawns on safe ones, such as 8 - 5 = 3.
std::optional<int> Follow(const PawnPositions& p, const PawnIds& c, const std::vector<int>& q) {
  if (q.empty()) return std::nullopt;
  int best = 56;
  std::optional<int> result;
  for (int id : c)
    for (int o : q) {
      if (o >= p[id]) continue;
      const int g = p[id] - o;
      if (g <= 4 && g < best) {
        result = id;
        best = g;
      }
    }
  return result;
}
// Tests the landing cell and prefers the most advanced pawn, the first among equals. With a 3,
// pawns at 5 and 18 would reach 8 and 21, both safe, so the one at 18 goes.
std::optional<int> Safe(const PawnPositions& p, const PawnIds& c, int d) {
  std::optional<int> result;
  for (int id : c)
    if (p[id] + d >= 0 && IsSafePathIndex(p[id] + d) && (!result || p[id] > p[*result])) result = id;
  return result;
}
std::optional<int> Highest(const PawnPositions& p, const PawnIds& c) {
  std::optional<int> result;
  for (int id : c)
    if (!result || p[id] > p[*result]) result = id;
  return result;
}
// The whole chain after a forced move, heuristic by heuristic: the pawn and the rule that chose it.
std::pair<std::optional<int>, Rule> Choice(const PawnPositions& p, const PawnIds& c,
                                           const std::vector<int>& q, int d) {
  if (c.empty()) return {std::nullopt, Rule::None};
  // Each line is reached only when those above found nothing, so their order decides the play.
  // With pawns at -1 and 30, an opponent at 36 and a six, Kill answers before Open is asked.
  if (auto id = Kill(p, c, q, d)) return {id, Rule::Kill};
  if (d == 6)
    for (int id : c)
      if (p[id] == -1) return {id, Rule::Open};
  for (int id : c)
    if (p[id] + d == 56) return {id, Rule::WinBox};
  if (auto id = Danger(p, c, q)) return {id, Rule::Danger};
  if (auto id = Safe(p, c, d)) return {id, Rule::Safe};
  if (auto id = Follow(p, c, q)) return {id, Rule::Follow};
  return {Highest(p, c), Rule::Highest};
}
}  // namespace plain

TEST(ComputerTest, HeuristicsAgreeWithTheirPlainFormOnRandomLayouts) {
  Rng rng(2024);
  for (int round = 0; round < 20000; ++round) {
    PawnPositions pawns{};
    for (int& p : pawns) p = rng.Below(4) == 0 ? kYard : rng.Between(0, 56);
    std::vector<int> opponents(rng.Below(13));
    // Only values the set can hold are drawn: the plain loops would count a 51 that OpponentSet
    // drops, and the two forms would disagree.
    for (int& q : opponents) q = rng.Below(6) == 0 ? -1 : rng.Between(0, 50);
    const int dice = rng.Between(1, 6);
    const MovablePawns movable = FindMovablePawns(pawns, dice);
    const OpponentSet set(opponents);
    const auto& c = movable.candidates;
    // The heuristics are also compared one by one, since in the chain an earlier answer would hide
    // a difference in a later one.
    ASSERT_EQ(GetAIPawnToKillOpponent(pawns, c, set, dice), plain::Kill(pawns, c, opponents, dice)) << round;
    ASSERT_EQ(GetAIInsucurePawn(pawns, c, set), plain::Danger(pawns, c, opponents)) << round;
    ASSERT_EQ(GetAIPawnToFollowOpponent(pawns, c, set), plain::Follow(pawns, c, opponents)) << round;
    ASSERT_EQ(GetAIPawnToMoveSafeCell(pawns, c, dice), plain::Safe(pawns, c, dice)) << round;
    ASSERT_EQ(GetAIHighestIndexPawn(pawns, c), plain::Highest(pawns, c)) << round;
    const Decision decision = DecideComputerMove(pawns, set, dice);
    // Simulations ask for the pawn alone, by a path of its own: it must be the decision's pawn.
    ASSERT_EQ(ComputerPawn(pawns, movable, set, dice), decision.choice.value_or(-1)) << round;
    // A forced move is settled before the heuristics, and the plain chain has no such rule to
    // compare with.
    if (!movable.forced) {
      const auto [choice, rule] = plain::Choice(pawns, c, opponents, dice);
      ASSERT_EQ(decision.choice, choice) << round;
      ASSERT_STREQ(RuleName(decision.rule), RuleName(rule)) << round;
    }
  }
}

TEST(ComputerTest, OpponentSetKeepsOnlyPositionsAnOpponentCanHold) {
  // 51, 56 and -2 lie outside -1 to 50 and are dropped, and the second 7 adds nothing.
  const OpponentSet set(std::vector<int>{-1, 0, 50, 51, 56, -2, 7, 7});
  EXPECT_FALSE(set.Empty());
  for (int p : {-1, 0, 7, 50}) EXPECT_TRUE(set.Contains(p)) << p;
  for (int p : {-2, 1, 51, 56}) EXPECT_FALSE(set.Contains(p)) << p;
  EXPECT_EQ(set.HighestIn(1, 49), 7);
  // Bounds may reach past what the set can hold. A range without members, or with its ends
  // reversed, gives nullopt.
  EXPECT_EQ(set.HighestIn(-5, 60), 50);
  EXPECT_EQ(set.LowestIn(-5, 60), -1);
  EXPECT_EQ(set.LowestIn(8, 49), std::nullopt);
  EXPECT_EQ(set.HighestIn(10, 5), std::nullopt);
  EXPECT_TRUE(OpponentSet().Empty());
}

}  // namespace
}  // namespace ludo::rules
