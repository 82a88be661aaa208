/*
 * Checks the fixed geometry of the board through its lookup functions, with no game in play. Two
 * numberings meet here: a cell id names one square for everybody, while a path index counts one
 * area's steps from its start cell to its win box. PathCellId and PathIndexOfCell translate
 * between the two, and IndexOnOtherPath goes straight from one area's index to another's.
 * Neighbouring areas start 13 ring cells apart, which ties the four paths together.
 */
#include "rules/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

namespace ludo::rules {
namespace {

TEST(BoardTest, CellIdsAreUniqueAndEveryCellHasItsOwnSquareInTheCross) {
  std::set<std::pair<int, int>> squares;
  for (int id = 0; id < kCellCount; ++id) {
    const CellInfo& cell = Cell(id);
    EXPECT_EQ(cell.id, id);
    const GridPoint g = cell.grid;
    EXPECT_TRUE(g.column >= 0 && g.column < kBoardSize && g.row >= 0 && g.row < kBoardSize) << id;
    const bool inMiddleColumns = g.column >= 6 && g.column <= 8;
    const bool inMiddleRows = g.row >= 6 && g.row <= 8;
    EXPECT_TRUE(inMiddleColumns || inMiddleRows) << "cell " << id << " lies in a yard corner";
    // insert reports false for a square already taken, which catches two ids placed on one spot.
    EXPECT_TRUE(squares.insert({g.column, g.row}).second) << "two cells share square of cell " << id;
  }
}

TEST(BoardTest, EveryPathWalks57DistinctNeighbouringCellsIntoItsWinBox) {
  for (int area = 0; area < kHomeCount; ++area) {
    std::set<int> ids;
    for (int index = 0; index < kPathLength; ++index) {
      const int id = PathCellId(area, index);
      EXPECT_TRUE(ids.insert(id).second) << "area " << area << " index " << index;
      // The lookup must also work backwards, which is possible only because no path visits a cell
      // twice.
      EXPECT_EQ(PathIndexOfCell(area, id), index);
      EXPECT_EQ(Cell(id).type == CellType::WinBox, index == kTotalPosition) << "area " << area << " index " << index;
      if (index > 0) {
        // One square per step; the four corners of the ring, where an arm meets the next one, are
        // crossed diagonally.
        const GridPoint a = PathCell(area, index - 1).grid, b = PathCell(area, index).grid;
        const int dc = std::abs(a.column - b.column), dr = std::abs(a.row - b.row);
        // Corners lie 13 steps apart, like the starts. A diagonal step has dc = dr = 1, so the sum
        // is 2; the check on the single distances rules out a straight jump of two squares, which
        // has the same sum.
        const bool corner = index == 5 || index == 18 || index == 31 || index == 44;
        EXPECT_EQ(dc + dr, corner ? 2 : 1) << "area " << area << " step " << index - 1 << " -> " << index;
        EXPECT_TRUE(dc <= 1 && dr <= 1) << "area " << area << " step " << index - 1 << " -> " << index;
      }
    }
    EXPECT_EQ(Cell(PathCellId(area, 0)).type, CellType::Door);
    EXPECT_EQ(Cell(PathCellId(area, kTotalPosition)).homeId, area);
  }
}

TEST(BoardTest, RingCellsAreSharedAndHomeColumnsBelongToOneColour) {
  for (int from = 0; from < kHomeCount; ++from) {
    // The next area's start is 13 cells down this area's path.
    EXPECT_EQ(PathCellId((from + 1) % kHomeCount, 0), PathCellId(from, 13));
    // The ring cell just behind the start is the only ring cell the colour never walks.
    EXPECT_EQ(PathIndexOfCell(from, PathCellId((from + 3) % kHomeCount, 12)), -1);
    for (int to = 0; to < kHomeCount; ++to) {
      for (int index = 0; index < kPathLength; ++index) {
        const int expected = PathIndexOfCell(to, PathCellId(from, index));
        // The direct conversion must match the detour through the cell id. Area 1's index 7 is
        // area 0's 7 + 13 = 20, and area 1's index 39 is area 0's start, so it wraps to 0.
        EXPECT_EQ(IndexOnOtherPath(index, from, to), expected) << from << "->" << to << " index " << index;
        if (index > kLastRingIndex && from != to) {
          EXPECT_EQ(expected, -1);
        }
      }
    }
  }
  // Each path leaves out one ring cell, so it takes the union to cover the ring; the set counts
  // shared cells once.
  std::set<int> ring;
  for (int area = 0; area < kHomeCount; ++area)
    for (int index = 0; index <= kLastRingIndex; ++index) ring.insert(PathCellId(area, index));
  EXPECT_EQ(ring.size(), static_cast<std::size_t>(kRingLength));
}

TEST(BoardTest, SafeAndStarCellsSitAtTheSameIndicesOfEveryPath) {
  for (int area = 0; area < kHomeCount; ++area) {
    for (int index = 0; index < kPathLength; ++index) {
      const bool listed = std::find(SafePositions.begin(), SafePositions.end(), index) != SafePositions.end();
      EXPECT_EQ(PathCell(area, index).isSafe, listed) << "area " << area << " index " << index;
    }
    for (int star : {8, 21, 34, 47}) EXPECT_EQ(PathCell(area, star).type, CellType::Star) << area << " " << star;
    for (int start : {0, 13, 26, 39}) EXPECT_EQ(PathCell(area, start).type, CellType::Door) << area << " " << start;
  }
  // Four starts and four stars. A safe index inside a home column would add a separate cell for
  // each area and break the count.
  EXPECT_EQ(std::count_if(Cells().begin(), Cells().end(), [](const CellInfo& c) { return c.isSafe; }), 8);
}

TEST(BoardTest, ArrowsPointIntoTheHomeColumn) {
  for (int area = 0; area < kHomeCount; ++area) {
    const CellInfo& arrowCell = PathCell(area, kLastRingIndex);
    const GridPoint from = arrowCell.grid, to = PathCell(area, kLastRingIndex + 1).grid;
    ASSERT_EQ(arrowCell.type, CellType::Arrow);
    // The step into the home column is straight, so just one axis differs and Up is what remains.
    // Rows grow downwards, hence a larger row means Down.
    const Arrow expected = to.column > from.column ? Arrow::Right
                           : to.column < from.column ? Arrow::Left
                           : to.row > from.row       ? Arrow::Down
                                                     : Arrow::Up;
    EXPECT_EQ(arrowCell.arrow, expected) << area;
  }
}

// Pawns stacked on a cell spread away from the board's centre line; on the centre line itself
// they must spread along the other axis or they would all sit on one point.
TEST(BoardTest, StackedPawnsNeverSpreadAlongTheCentreLine) {
  for (const CellInfo& cell : Cells()) {
    // A vertical stack spreads along the rows, so the flag may not be set in the middle row, 7;
    // without it the same holds for the column.
    if (cell.isVertical)
      EXPECT_NE(cell.grid.row, 7) << cell.id;
    else
      EXPECT_NE(cell.grid.column, 7) << cell.id;
  }
}

TEST(BoardTest, YardPlacesLieInTheirOwnCorner) {
  // Area 0 is the local seat's corner at the bottom left; the others follow clockwise.
  const std::array<std::pair<bool, bool>, 4> leftTop = {{{true, false}, {true, true}, {false, true}, {false, false}}};
  for (int area = 0; area < kHomeCount; ++area) {
    std::set<std::pair<double, double>> places;
    for (int pawn = 0; pawn < kPawnsPerPlayer; ++pawn) {
      const BoardPoint p = YardPlace(area, pawn);
      // The two x checks together also bar the strip from 6 to 9: x = 7 is neither below 6 nor
      // above 9, so it fails for either side. The y checks do the same.
      EXPECT_EQ(p.x < 6, leftTop[area].first) << area;
      EXPECT_EQ(p.x > 9, !leftTop[area].first) << area;
      EXPECT_EQ(p.y < 6, leftTop[area].second) << area;
      EXPECT_EQ(p.y > 9, !leftTop[area].second) << area;
      places.insert({p.x, p.y});
    }
    EXPECT_EQ(places.size(), 4u);
  }
  // The local seat's start cell leaves its yard upwards, on the left lane of the bottom arm.
  EXPECT_EQ(Cell(PathCellId(0, 0)).grid, (GridPoint{6, 13}));
}

TEST(BoardTest, ColourOrderStartsWithTheChosenColourAndTheBoardTurnsItToTheLocalSeat) {
  using C = PinColor;
  const std::tuple<C, std::array<C, 4>, int> cases[] = {
      {C::red, {C::red, C::green, C::yellow, C::blue}, 90},
      {C::green, {C::green, C::yellow, C::blue, C::red}, 180},
      {C::yellow, {C::yellow, C::blue, C::red, C::green}, -90},
      {C::blue, {C::blue, C::red, C::green, C::yellow}, 0},
  };
  // Each order is the cycle red, green, yellow, blue entered at the chosen colour. The angles
  // follow it in quarter turns from blue at 0, with 270 written as -90.
  for (const auto& [chosen, order, angle] : cases) {
    EXPECT_EQ(GetBoardColorOrder(chosen), order) << ColorName(chosen);
    EXPECT_EQ(BoardAngle(chosen), angle) << ColorName(chosen);
  }
  EXPECT_STREQ(DisplayColor(C::red), "#BC1419");
  EXPECT_STREQ(DisplayColor(C::green), "#039543");
  EXPECT_STREQ(DisplayColor(C::yellow), "#F4D000");
  EXPECT_STREQ(DisplayColor(C::blue), "#0F95E4");
}

}  // namespace
}  // namespace ludo::rules
