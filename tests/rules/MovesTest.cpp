/*
 * Checks the move rules with tables of hand-picked positions, then compares them with a second,
 * plainly written version of the same rules over a large grid. A position is a single int: -1 for
 * the yard, 0 to 55 on the way, 56 for the win box. The tested functions get their whole input as
 * arguments, so the cases share no state and can be reordered or extended freely.
 */
#include "rules/Moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ludo::rules {
namespace {

// The candidates are pawn indexes in ascending order, and the order matters because the test
// compares whole vectors.
struct MovableCase {
  const char* name;
  PawnPositions pawns;
  int dice;
  std::vector<int> candidates;
  bool forced;
};

TEST(MovesTest, MovablePawnsAndForcedMoves) {
  // A pawn fits if position plus dice is at most 56. In {51, 55, 56, 50} with a six, 51 would
  // reach 57 while 50 reaches exactly 56, so pawn 3 alone may move and the move is forced.
  const MovableCase cases[] = {
      {"six with all pawns in the yard offers all four", {-1, -1, -1, -1}, 6, {0, 1, 2, 3}, false},
      {"no six keeps the yard closed", {-1, -1, -1, -1}, 5, {}, false},
      {"six with one pawn left in the yard", {56, 56, -1, 56}, 6, {2}, true},
      {"six with two on the path and two in the yard", {10, 20, -1, -1}, 6, {0, 1, 2, 3}, false},
      {"a pawn too close to the win box for a six", {52, -1, -1, -1}, 6, {1, 2, 3}, false},
      {"two pawns on one cell and nothing else", {10, 10, -1, 56}, 3, {0, 1}, true},
      {"two pawns on one cell and a yard pawn with a six", {10, 10, -1, 56}, 6, {0, 1, 2}, false},
      {"exact roll into the win box", {53, -1, -1, -1}, 3, {0}, true},
      {"roll beyond the win box", {53, -1, -1, -1}, 4, {}, false},
      {"single pawn on the path", {30, -1, 56, -1}, 2, {0}, true},
      {"pawns on different cells", {30, 31, 56, -1}, 2, {0, 1}, false},
      {"three on one cell", {12, 12, 12, 56}, 1, {0, 1, 2}, true},
      {"won pawns never move", {56, 56, 56, 56}, 6, {}, false},
      {"home column pawns with a six", {51, 55, 56, 50}, 6, {3}, true},
      {"a shared cell behind a won pawn", {56, 12, 12, -1}, 1, {1, 2}, true},
      {"a shared cell and a third pawn elsewhere", {-1, 20, 20, 5}, 1, {1, 2, 3}, false},
  };
  for (const auto& c : cases) {
    const MovablePawns movable = FindMovablePawns(c.pawns, c.dice);
    EXPECT_EQ(std::vector<int>(movable.candidates.begin(), movable.candidates.end()), c.candidates) << c.name;
    EXPECT_EQ(movable.forced, c.forced) << c.name;
  }
}

// Leaving the yard is not an addition: -1 with a six gives 0, not 5. Dice values outside 1 to 6
// give no target even from a cell such as 10 with plenty of room ahead.
TEST(MovesTest, MoveTargets) {
  struct Case {
    int position, dice;
    std::optional<int> target;
  };
  const Case cases[] = {
      {-1, 6, 0},  {-1, 5, std::nullopt}, {0, 6, 6},  {50, 5, 55}, {53, 3, 56},
      {53, 4, std::nullopt}, {56, 1, std::nullopt}, {10, 0, std::nullopt}, {10, 7, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MoveTarget(c.position, c.dice), c.target) << c.position << "+" << c.dice;
}

// The expected numbers are indexes into owners, not player ids. With bob, carol, bob, me, bob's
// two pawns form a block and carol at index 1 is the one captured.
TEST(MovesTest, CapturesOnSafeAndUnsafeCellsAndBlocks) {
  struct Case {
    const char* name;
    bool safe;
    std::vector<std::string> owners;  // every pawn on the cell, the mover's included
    std::vector<int> captured;
  };
  const Case cases[] = {
      {"a lone opponent is captured", false, {"bob", "me"}, {0}},
      {"nothing on a safe cell", true, {"bob", "me"}, {}},
      {"nothing on a safe cell, even several opponents", true, {"bob", "carol", "me"}, {}},
      {"a block of two is never captured", false, {"bob", "bob", "me"}, {}},
      {"one each of two opponents: both captured", false, {"bob", "carol", "me"}, {0, 1}},
      {"a lone opponent beside another's block", false, {"bob", "carol", "bob", "me"}, {1}},
      {"the mover's own pawns protect nobody", false, {"me", "me", "bob"}, {2}},
      {"a cell with the mover alone", false, {"me"}, {}},
  };
  for (const auto& c : cases) {
    const std::string mover = "me";
    const auto captured = FindInsecurePawns<std::string>(c.safe, c.owners, mover);
    EXPECT_EQ(std::vector<int>(captured.begin(), captured.end()), c.captured) << c.name;
  }
}

// Out means a position from 0 to 55, so a yard pawn and a won pawn both count as not out.
TEST(MovesTest, PawnsOutDecideTheBoostedDice) {
  struct Case {
    PawnPositions pawns;
    bool out;
  };
  const Case cases[] = {
      {{-1, -1, -1, -1}, false}, {{0, -1, -1, -1}, true}, {{56, -1, -1, -1}, false},
      {{56, 56, 56, 56}, false}, {{56, 56, 56, 55}, true}, {{56, 51, -1, -1}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(HasPawnOut(c.pawns), c.out) << c.pawns[0] << "," << c.pawns[1];
}

// The movable pawns, the forced flag and the pawn-out test against the rules read plainly, pawn by
// pawn, for every mix of yard, ring, home column and win box positions and every value.
TEST(MovesTest, MovablePawnsAgreeWithThePlainRulesEverywhere) {
  // These values sit around the limits: 50 is the last position where a six still fits, and 51 to
  // 55 each lose one more dice value. Eleven positions for four pawns and eight dice values make
  // 117,128 combinations.
  const int positions[] = {-1, 0, 1, 10, 50, 51, 52, 53, 54, 55, 56};
  int mismatches = 0;
  for (int a : positions)
    for (int b : positions)
      for (int c : positions)
        for (int d : positions)
          for (int dice = 0; dice <= 7; ++dice) {
            const PawnPositions pawns{a, b, c, d};
            std::vector<int> movable, onPath;
            bool out = false;
            for (int id = 0; id < kPawnsPerPlayer; ++id) {
              const int p = pawns[static_cast<std::size_t>(id)];
              // The lower bound on dice is needed for won pawns: with a dice of 0, 56 + 0 would
              // otherwise pass the upper limit.
              const bool fits = dice >= 1 && dice <= 6 && p >= 0 && p + dice <= kTotalPosition;
              if (fits || (p == kYard && dice == 6)) movable.push_back(id);
              if (fits) onPath.push_back(id);
              out |= p >= 0 && p < kTotalPosition;
            }
            bool forced = movable.size() == 1;
            // Equality with onPath rules out yard pawns. Without it, four yard pawns and a six
            // would count as forced, since all of them share position -1, yet the table above
            // expects a free choice.
            if (movable.size() > 1 && movable == onPath) {
              forced = true;
              for (int id : movable) forced &= pawns[static_cast<std::size_t>(id)] == pawns[static_cast<std::size_t>(movable[0])];
            }
            const MovablePawns found = FindMovablePawns(pawns, dice);
            const bool same = std::vector<int>(found.candidates.begin(), found.candidates.end()) == movable &&
                              found.forced == forced && HasPawnOut(pawns) == out;
            // Every mismatch is counted but just the first five are printed, so a broken rule does
            // not flood the output. The increment is skipped for matching results because && stops
            // early.
            if (!same && ++mismatches <= 5) ADD_FAILURE() << a << "," << b << "," << c << "," << d << " dice " << dice;
          }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace ludo::rules
