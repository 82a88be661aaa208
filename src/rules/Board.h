#pragma once
// The 15x15 Ludo board as values: the 76 cells (52 ring cells, four home columns of five, four win
// boxes), the four 57-cell paths, yard places, safe and star cells.
//
// Frame: grid columns run left to right and rows top to bottom, as the board is seen by the local
// player. Home area 0 (the local seat) is the bottom-left corner and the areas follow clockwise in
// seat order: 1 top-left, 2 top-right, 3 bottom-right. Pawns walk the ring clockwise. Cell (c, r)
// covers [c, c+1) x [r, r+1); `BoardPoint` is in the same cell units (the board is 15 x 15).
//
// Path index: 0 is the area's start cell, 0..50 ring cells, 51..55 the home column, 56 the win box
// (`TotalPosition`); a pawn in the yard has position -1 (`kYard`).
#include <array>
#include <cstdint>

namespace ludo::rules {

// Stored and wire values; never renumber.
enum class PinColor : std::uint8_t { red = 0, green = 1, yellow = 2, blue = 3 };
enum class CellType : std::uint8_t { None = 0, Door = 1, Star = 2, Arrow = 3, WinBox = 4 };
// Direction of a painted arrow (decorative).
enum class Arrow : std::uint8_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

inline constexpr int kBoardSize = 15;
inline constexpr int kHomeCount = 4;
inline constexpr int kPawnsPerPlayer = 4;
inline constexpr int kRingLength = 52;
inline constexpr int kTotalPosition = 56;          // path index of the win box
inline constexpr int kPathLength = kTotalPosition + 1;
inline constexpr int kLastRingIndex = 50;          // last ring cell of a path before its home column
inline constexpr int kYard = -1;                   // position of a pawn in its yard
inline constexpr int kCellCount = kRingLength + kHomeCount * 5 + kHomeCount;  // 76
inline constexpr int kRingOffsetPerArea = 13;      // each area starts 13 ring cells after the previous

// Path indices of the safe cells of every path: the four start cells and the four star cells.
inline constexpr std::array<int, 8> SafePositions = {0, 8, 13, 21, 26, 34, 39, 47};

struct GridPoint {
  int column = 0;
  int row = 0;
  friend constexpr bool operator==(GridPoint, GridPoint) = default;
};

struct BoardPoint {
  double x = 0;
  double y = 0;
  friend constexpr bool operator==(BoardPoint, BoardPoint) = default;
};

// One square of the board: layout data, fixed for the board's lifetime.
struct CellInfo {
  int id = 0;            // unique over the board: ring 0..51, home columns 52..71, win boxes 72..75
  int homeId = 0;        // area the cell is drawn for
  int sortIndex = 0;     // drawing-order key (row-major, 1-based: lower cells are drawn later)
  CellType type = CellType::None;
  Arrow arrow = Arrow::None;
  bool isColored = false;        // painted in its area's colour (start cells, home columns, win boxes)
  bool isSafe = false;           // pawns here are never captured
  bool isVertical = false;       // stacked pawns spread along the vertical axis
  bool isSecondAdjusted = false; // alternative vertical base (unused by this board)
  GridPoint grid;                // for win boxes: the centre square on the area's side
};

namespace detail {
// Lookup tables built at compile time (Board.cpp); read through the functions below.
extern const std::array<CellInfo, kCellCount> kCells;
extern const std::array<std::array<std::int8_t, kPathLength>, kHomeCount> kPathCells;
extern const std::array<std::array<std::int8_t, kCellCount>, kHomeCount> kIndexOfCell;
}  // namespace detail

// All cells, indexed by id.
inline const std::array<CellInfo, kCellCount>& Cells() { return detail::kCells; }
inline const CellInfo& Cell(int cellId) { return detail::kCells[static_cast<std::size_t>(cellId)]; }

// Cell id at `index` (0..56) on the path of `homeArea` (0..3).
inline int PathCellId(int homeArea, int index) {
  return detail::kPathCells[static_cast<std::size_t>(homeArea)][static_cast<std::size_t>(index)];
}
inline const CellInfo& PathCell(int homeArea, int index) { return Cell(PathCellId(homeArea, index)); }
// The whole path of `homeArea` as cell ids, for code that looks up cells of one path many times.
inline const std::int8_t* PathCellIds(int homeArea) { return detail::kPathCells[static_cast<std::size_t>(homeArea)].data(); }

// Index of the cell on the path of `homeArea`, or -1 when the cell is not on that path (another
// area's home column or win box, or the ring cell just behind the area's start).
inline int PathIndexOfCell(int homeArea, int cellId) {
  if (homeArea < 0 || homeArea >= kHomeCount || cellId < 0 || cellId >= kCellCount) return -1;
  return detail::kIndexOfCell[static_cast<std::size_t>(homeArea)][static_cast<std::size_t>(cellId)];
}

// The index on the path of `toArea` of the cell at `index` on the path of `fromArea`, or -1 when
// that cell is not on the other path. Same as PathIndexOfCell(toArea, PathCellId(fromArea, index)),
// by arithmetic: each area starts 13 ring cells after the one before it.
constexpr int IndexOnOtherPath(int index, int fromArea, int toArea) {
  if (index < 0 || index > kLastRingIndex) return fromArea == toArea ? index : -1;
  const int shift = ((fromArea - toArea) % kHomeCount + kHomeCount) % kHomeCount * kRingOffsetPerArea;
  const int other = (index + shift) % kRingLength;
  return other > kLastRingIndex ? -1 : other;
}

// Where pawn `pawnId` (0..3) of `homeArea` rests in its yard, and the centre of a cell.
BoardPoint YardPlace(int homeArea, int pawnId);
BoardPoint CellCentre(int cellId);

namespace detail {
constexpr std::uint64_t SafeMask() {
  std::uint64_t mask = 0;
  for (int safe : SafePositions) mask |= std::uint64_t{1} << safe;
  return mask;
}
}  // namespace detail

// A path index counts as safe when it is listed in `SafePositions`; a pawn in the yard is safe too.
constexpr bool IsSafePathIndex(int index) {
  // Without branches: it is asked of every landing.
  const bool inRange = static_cast<unsigned>(index) < 64;
  return (index == kYard) | (inRange & ((detail::SafeMask() >> (index & 63) & 1) != 0));
}

constexpr bool IsOnPath(int position) { return position >= 0 && position <= kTotalPosition; }

// Colour order of a game: `GetBoardColorOrder(c)[i]` is the colour of home area i when the local
// player chose `c`: c itself, then the colours after it, wrapping (red -> red, green, yellow, blue;
// yellow -> yellow, blue, red, green).
std::array<PinColor, kHomeCount> GetBoardColorOrder(PinColor chosen);

// Angle in degrees by which the board drawing (with its fixed colour corners) is turned so that
// the chosen colour's corner comes to the local seat: red 90, green 180, yellow -90, blue 0.
int BoardAngle(PinColor chosen);

// Display colour of a pin colour as "#RRGGBB".
const char* DisplayColor(PinColor color);
const char* ColorName(PinColor color);  // "red", "green", "yellow", "blue"

}  // namespace ludo::rules
