#include "rules/Board.h"

#include <cassert>

namespace ludo::rules {
namespace {

// The path of home area 1 (top-left) as grid squares; the other areas are this path turned by
// quarter turns clockwise around the board's centre.
constexpr std::array<GridPoint, kPathLength> CanonicalPath() {
  std::array<GridPoint, kPathLength> path{};
  int i = 0;
  auto add = [&](int column, int row) { path[static_cast<std::size_t>(i++)] = {column, row}; };
  for (int c = 1; c <= 5; ++c) add(c, 6);     // 0..4: out of the yard to the right
  for (int r = 5; r >= 0; --r) add(6, r);     // 5..10: up the top arm
  add(7, 0);                                  // 11
  for (int r = 0; r <= 5; ++r) add(8, r);     // 12..17: down the top arm
  for (int c = 9; c <= 14; ++c) add(c, 6);    // 18..23: along the right arm
  add(14, 7);                                 // 24
  for (int c = 14; c >= 9; --c) add(c, 8);    // 25..30
  for (int r = 9; r <= 14; ++r) add(8, r);    // 31..36: down the bottom arm
  add(7, 14);                                 // 37
  for (int r = 14; r >= 9; --r) add(6, r);    // 38..43
  for (int c = 5; c >= 0; --c) add(c, 8);     // 44..49: along the left arm
  add(0, 7);                                  // 50: turn into the home column
  for (int c = 1; c <= 5; ++c) add(c, 7);     // 51..55: home column
  add(6, 7);                                  // 56: win box, the centre's left square
  return path;
}

constexpr GridPoint TurnClockwise(GridPoint p, int quarterTurns) {
  for (int k = 0; k < quarterTurns; ++k) p = {kBoardSize - 1 - p.row, p.column};
  return p;
}

constexpr BoardPoint TurnClockwise(BoardPoint p, int quarterTurns) {
  for (int k = 0; k < quarterTurns; ++k) p = {kBoardSize - p.y, p.x};
  return p;
}

constexpr Arrow TurnClockwise(Arrow a, int quarterTurns) {
  for (int k = 0; k < quarterTurns; ++k) {
    switch (a) {
      case Arrow::Right: a = Arrow::Down; break;
      case Arrow::Down: a = Arrow::Left; break;
      case Arrow::Left: a = Arrow::Up; break;
      case Arrow::Up: a = Arrow::Right; break;
      case Arrow::None: break;
    }
  }
  return a;
}

// Quarter turns from the canonical area (1) to `area`.
constexpr int QuarterTurns(int area) { return (area + kHomeCount - 1) % kHomeCount; }

constexpr int RingIdOf(int area, int index) { return (area * kRingOffsetPerArea + index) % kRingLength; }

constexpr int CellIdOf(int area, int index) {
  if (index <= kLastRingIndex) return RingIdOf(area, index);
  if (index < kTotalPosition) return kRingLength + area * 5 + (index - kLastRingIndex - 1);
  return kRingLength + kHomeCount * 5 + area;
}

constexpr bool InVerticalArm(GridPoint p) { return p.column >= 6 && p.column <= 8 && (p.row < 6 || p.row > 8); }

struct Layout {
  std::array<CellInfo, kCellCount> cells{};
  std::array<std::array<std::int8_t, kPathLength>, kHomeCount> pathCells{};
  std::array<std::array<std::int8_t, kCellCount>, kHomeCount> indexOfCell{};
};

constexpr Layout BuildLayout() {
  Layout layout{};
  const auto canonical = CanonicalPath();
  for (auto& row : layout.indexOfCell)
    for (auto& v : row) v = -1;
  for (int area = 0; area < kHomeCount; ++area) {
    const int turns = QuarterTurns(area);
    for (int index = 0; index < kPathLength; ++index) {
      const int id = CellIdOf(area, index);
      layout.pathCells[area][index] = static_cast<std::int8_t>(id);
      layout.indexOfCell[area][id] = static_cast<std::int8_t>(index);
      // Ring cells are reached from several areas; describe each once, from the area whose
      // stretch (its first 13 ring cells) holds it.
      if (index <= kLastRingIndex && index >= kRingOffsetPerArea) continue;
      CellInfo& cell = layout.cells[id];
      cell.id = id;
      cell.homeId = area;
      cell.grid = TurnClockwise(canonical[index], turns);
      cell.sortIndex = cell.grid.row * kBoardSize + cell.grid.column + 1;
      cell.isSafe = IsSafePathIndex(index);
      cell.isVertical = InVerticalArm(cell.grid) ||
                        (index == kTotalPosition && cell.grid.column == 7);  // top/bottom win boxes
      if (index == 0) {
        cell.type = CellType::Door;
        cell.isColored = true;
      } else if (index == 8) {
        cell.type = CellType::Star;
      } else if (index == kTotalPosition) {
        cell.type = CellType::WinBox;
        cell.isColored = true;
      } else if (index > kLastRingIndex) {
        cell.isColored = true;
      }
    }
  }
  // The last ring cell of each path, described above from the area whose stretch it is in, carries
  // the arrow that turns this colour into its home column.
  for (int area = 0; area < kHomeCount; ++area) {
    CellInfo& cell = layout.cells[layout.pathCells[area][kLastRingIndex]];
    cell.type = CellType::Arrow;
    cell.arrow = TurnClockwise(Arrow::Right, QuarterTurns(area));
  }
  return layout;
}

constexpr Layout kLayout = BuildLayout();

// Every cell is described exactly once and every id is in range.
constexpr bool LayoutIsComplete() {
  for (int id = 0; id < kCellCount; ++id)
    if (kLayout.cells[id].id != id || kLayout.cells[id].sortIndex == 0) return false;
  return true;
}
static_assert(LayoutIsComplete());

}  // namespace

namespace detail {
const std::array<CellInfo, kCellCount> kCells = kLayout.cells;
const std::array<std::array<std::int8_t, kPathLength>, kHomeCount> kPathCells = kLayout.pathCells;
const std::array<std::array<std::int8_t, kCellCount>, kHomeCount> kIndexOfCell = kLayout.indexOfCell;
}  // namespace detail

BoardPoint YardPlace(int homeArea, int pawnId) {
  // Canonical yard (top-left, squares 0..5): four resting places in a square.
  static constexpr std::array<BoardPoint, kPawnsPerPlayer> kCanonical = {
      BoardPoint{2, 2}, BoardPoint{4, 2}, BoardPoint{2, 4}, BoardPoint{4, 4}};
  assert(pawnId >= 0 && pawnId < kPawnsPerPlayer);
  return TurnClockwise(kCanonical[static_cast<std::size_t>(pawnId)], QuarterTurns(homeArea));
}

BoardPoint CellCentre(int cellId) {
  const GridPoint g = Cell(cellId).grid;
  return {g.column + 0.5, g.row + 0.5};
}

std::array<PinColor, kHomeCount> GetBoardColorOrder(PinColor chosen) {
  std::array<PinColor, kHomeCount> order{};
  for (int i = 0; i < kHomeCount; ++i) order[i] = static_cast<PinColor>((static_cast<int>(chosen) + i) % kHomeCount);
  return order;
}

int BoardAngle(PinColor chosen) {
  switch (chosen) {
    case PinColor::red: return 90;
    case PinColor::green: return 180;
    case PinColor::yellow: return -90;
    case PinColor::blue: return 0;
  }
  return 0;
}

const char* DisplayColor(PinColor color) {
  switch (color) {
    case PinColor::red: return "#BC1419";
    case PinColor::green: return "#039543";
    case PinColor::yellow: return "#F4D000";
    case PinColor::blue: return "#0F95E4";
  }
  return "#000000";
}

const char* ColorName(PinColor color) {
  switch (color) {
    case PinColor::red: return "red";
    case PinColor::green: return "green";
    case PinColor::yellow: return "yellow";
    case PinColor::blue: return "blue";
  }
  return "";
}

}  // namespace ludo::rules
