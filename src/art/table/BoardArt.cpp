/*
 * Paints the whole board in cell units: after FitSquare one unit is one cell, and (col, row) is a
 * cell's top left corner. The tables and the colour index 0 to 3 tie each yard, start cell, star,
 * arrow and home column to one colour. DrawBoard works as a painter does, from base and yards
 * through cells, marks and grid lines to the centre and frame, so later layers cover the edges of
 * earlier ones. Fixed positions such as the centre at 7.5 and the last index 14 assume 15 cells a
 * side.
 */
#include <cmath>

#include "art/table/Paint.h"
#include "art/table/TableArt.h"

namespace ludo::art::table {
namespace {

struct GridCell {
  int col, row;
};

// Per colour, in the order red, green, yellow, blue (unrotated board).
constexpr GridCell kYardOrigin[4] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
// Each entry is the one before turned a quarter clockwise, (col, row) becoming (14 - row, col):
// (1, 6) gives (8, 1), then (13, 8), then (6, 13). The star and arrow cells follow the same rule.
constexpr GridCell kStartCell[4] = {{1, 6}, {8, 1}, {13, 8}, {6, 13}};
constexpr GridCell kStarCell[4] = {{6, 2}, {12, 6}, {8, 12}, {2, 8}};
// The last ring cell before the home column, with the direction into it (dx, dy).
constexpr GridCell kArrowCell[4] = {{0, 7}, {7, 0}, {14, 7}, {7, 14}};
// Rows grow downwards, so (0, 1) points down from the top edge towards the centre.
constexpr GridCell kArrowDir[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

const Rgb kCellWhite{0.985, 0.975, 0.955};
const Rgb kGridLine{0.55, 0.52, 0.50};

Rgb Display(int color) { return FromHex(DisplayColor(color)); }

// True for the four arms of 6 x 3 cells, 72 in all. The middle 3 x 3 block belongs to neither arm,
// since DrawCentre paints it.
bool InCross(int col, int row) {
  bool arm_h = row >= 6 && row <= 8 && (col <= 5 || col >= 9);
  bool arm_v = col >= 6 && col <= 8 && (row <= 5 || row >= 9);
  return arm_h || arm_v;
}

// Colour of a cross cell: -1 for a plain white ring cell.
int CellColor(int col, int row) {
  for (int c = 0; c < 4; ++c) {
    if (kStartCell[c].col == col && kStartCell[c].row == row) return c;
  }
  // Each home column is five cells long and begins one cell in from the edge. For red, (1, 7) to
  // (5, 7) are coloured while (0, 7) stays white, as it is a ring cell and carries the arrow.
  if (row == 7 && col >= 1 && col <= 5) return 0;
  if (col == 7 && row >= 1 && row <= 5) return 1;
  if (row == 7 && col >= 9 && col <= 13) return 2;
  if (col == 7 && row >= 9 && row <= 13) return 3;
  return -1;
}

void FillCell(cairo_t* cr, int col, int row, Rgb base) {
  cairo_pattern_t* g = cairo_pattern_create_linear(col, row, col + 1, row + 1);
  AddStop(g, 0, Lighter(base, 0.18));
  AddStop(g, 1, Darker(base, 0.06));
  cairo_rectangle(cr, col, row, 1, 1);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// The centre is lowered by 0.03 because a five-pointed star reaches 0.38 above its centre but only
// about 0.31 below it; the shift makes it look centred in the cell.
void DrawStar(cairo_t* cr, double cx, double cy, Rgb ink) {
  Star(cr, cx, cy + 0.03, 0.38, 0.16);
  SetColor(cr, ink);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 0.04);
  SetColor(cr, Darker(ink, 0.35));
  cairo_stroke(cr);
}

void DrawArrow(cairo_t* cr, GridCell cell, GridCell dir, Rgb ink) {
  cairo_save(cr);
  cairo_translate(cr, cell.col + 0.5, cell.row + 0.5);
  // The arrow is modelled pointing right around the origin, so the move to the cell's centre must
  // come before the turn. For green's (0, 1), atan2(1, 0) is a quarter turn, which points it down.
  cairo_rotate(cr, std::atan2(dir.row, dir.col));
  cairo_move_to(cr, -0.32, -0.11);
  cairo_line_to(cr, 0.05, -0.11);
  cairo_line_to(cr, 0.05, -0.26);
  cairo_line_to(cr, 0.36, 0);
  cairo_line_to(cr, 0.05, 0.26);
  cairo_line_to(cr, 0.05, 0.11);
  cairo_line_to(cr, -0.32, 0.11);
  cairo_close_path(cr);
  SetColor(cr, ink);
  cairo_fill(cr);
  cairo_restore(cr);
}

// The colour indexes kYardOrigin directly, so it must be 0 to 3. Everything below is placed
// relative to the yard's corner, in cells.
void DrawYard(cairo_t* cr, int color) {
  const Rgb base = Display(color);
  const double x = kYardOrigin[color].col, y = kYardOrigin[color].row;
  cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x + 6, y + 6);
  AddStop(g, 0, Lighter(base, 0.22));
  AddStop(g, 1, Darker(base, 0.18));
  cairo_rectangle(cr, x, y, 6, 6);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);

  // Inner white court with a soft inset shadow.
  RoundedRect(cr, x + 0.95, y + 1.05, 4.1, 4.1, 0.45);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
  cairo_fill(cr);
  // The court ends at y + 5.1 and its shadow at y + 5.15, so only a thin strip of shadow shows,
  // along the bottom.
  RoundedRect(cr, x + 0.9, y + 0.9, 4.2, 4.2, 0.45);
  cairo_pattern_t* court = cairo_pattern_create_linear(x, y + 1, x, y + 5);
  AddStop(court, 0, {1, 1, 1});
  AddStop(court, 1, {0.93, 0.92, 0.90});
  cairo_set_source(cr, court);
  cairo_fill(cr);
  cairo_pattern_destroy(court);

  // The colour's shape mark, faint, in the middle of the court.
  DrawShapeMark(cr, color, x + 3, y + 3, 0.55);
  SetColor(cr, base, 0.16);
  cairo_fill(cr);

  // Four resting places.
  const double places[4][2] = {{2, 2}, {4, 2}, {2, 4}, {4, 4}};
  for (const auto& p : places) {
    // Each place is stacked from shadow to coloured disc to pale hole. The hole's radius of 0.5
    // inside the disc's 0.7 leaves a coloured ring 0.2 wide.
    double cx = x + p[0], cy = y + p[1];
    cairo_arc(cr, cx, cy + 0.06, 0.72, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    cairo_pattern_t* ring = cairo_pattern_create_radial(cx - 0.2, cy - 0.25, 0.1, cx, cy, 0.72);
    AddStop(ring, 0, Lighter(base, 0.35));
    AddStop(ring, 1, Darker(base, 0.1));
    cairo_arc(cr, cx, cy, 0.7, 0, 2 * M_PI);
    cairo_set_source(cr, ring);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);
    cairo_arc(cr, cx, cy, 0.5, 0, 2 * M_PI);
    cairo_pattern_t* hole = cairo_pattern_create_radial(cx, cy - 0.15, 0.05, cx, cy, 0.5);
    AddStop(hole, 0, {1, 1, 1});
    AddStop(hole, 1, {0.86, 0.85, 0.83});
    cairo_set_source(cr, hole);
    cairo_fill(cr);
    cairo_pattern_destroy(hole);
  }
  // Yard frame.
  cairo_rectangle(cr, x + 0.04, y + 0.04, 5.92, 5.92);
  // With the rectangle inset by 0.04, half this width, the stroke ends exactly on the yard's edge
  // and does not spill onto the cells.
  cairo_set_line_width(cr, 0.08);
  SetColor(cr, Darker(base, 0.35), 0.6);
  cairo_stroke(cr);
}

void DrawCentre(cairo_t* cr) {
  const double c = 7.5;
  // Triangles point at the centre from the side of their colour's home column.
  const double tri[4][4] = {{6, 6, 6, 9}, {6, 6, 9, 6}, {9, 6, 9, 9}, {6, 9, 9, 9}};
  for (int color = 0; color < 4; ++color) {
    const Rgb base = Display(color);
    cairo_move_to(cr, tri[color][0], tri[color][1]);
    cairo_line_to(cr, tri[color][2], tri[color][3]);
    cairo_line_to(cr, c, c);
    cairo_close_path(cr);
    // The midpoint of the triangle's outer edge, where the gradient starts. Red's edge from (6, 6)
    // to (6, 9) gives (6, 7.5), so its shade brightens straight towards the centre.
    double mx = (tri[color][0] + tri[color][2]) / 2, my = (tri[color][1] + tri[color][3]) / 2;
    cairo_pattern_t* g = cairo_pattern_create_linear(mx, my, c, c);
    AddStop(g, 0, Darker(base, 0.1));
    AddStop(g, 1, Lighter(base, 0.3));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 0.05);
    SetColor(cr, {1, 1, 1}, 0.85);
    cairo_stroke(cr);
  }
  // A golden medallion where the triangles meet: the finish.
  cairo_arc(cr, c, c, 0.42, 0, 2 * M_PI);
  cairo_pattern_t* gold = cairo_pattern_create_radial(c - 0.12, c - 0.15, 0.05, c, c, 0.42);
  AddStop(gold, 0, FromHex(0xFFF4B0));
  AddStop(gold, 0.6, FromHex(0xF2B90F));
  AddStop(gold, 1, FromHex(0xA86E00));
  cairo_set_source(cr, gold);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gold);
  cairo_set_line_width(cr, 0.05);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_stroke(cr);
  Star(cr, c, c + 0.02, 0.26, 0.11);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_fill(cr);
}

}  // namespace

void DrawBoard(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  FitSquare(cr, w, h, kBoardCells);

  SetColor(cr, kCellWhite);
  cairo_rectangle(cr, 0, 0, kBoardCells, kBoardCells);
  cairo_fill(cr);

  for (int color = 0; color < 4; ++color) DrawYard(cr, color);

  for (int row = 0; row < kBoardCells; ++row) {
    for (int col = 0; col < kBoardCells; ++col) {
      // Skipping these cells keeps the yards already painted and leaves the middle block to
      // DrawCentre.
      if (!InCross(col, row)) continue;
      int color = CellColor(col, row);
      FillCell(cr, col, row, color < 0 ? kCellWhite : Display(color));
    }
  }
  // A separate pass after the cells, because a cell's fill would cover a mark drawn before it.
  for (int color = 0; color < 4; ++color) {
    const Rgb base = Display(color);
    DrawStar(cr, kStarCell[color].col + 0.5, kStarCell[color].row + 0.5, FromHex(0xE9E4DC));
    // Start cells are safe: a white star on the colour.
    DrawStar(cr, kStartCell[color].col + 0.5, kStartCell[color].row + 0.5, Lighter(base, 0.75));
    DrawArrow(cr, kArrowCell[color], kArrowDir[color], base);
  }

  // Grid lines of the cross.
  cairo_set_line_width(cr, 0.035);
  SetColor(cr, kGridLine, 0.75);
  // All outlines go into one path with a single stroke. Neighbouring cells share edges, and
  // stroking cell by cell would blend the translucent line twice there and darken it.
  for (int row = 0; row < kBoardCells; ++row) {
    for (int col = 0; col < kBoardCells; ++col) {
      if (!InCross(col, row)) continue;
      cairo_rectangle(cr, col, row, 1, 1);
    }
  }
  cairo_stroke(cr);

  DrawCentre(cr);

  // Board frame.
  cairo_rectangle(cr, 0.05, 0.05, kBoardCells - 0.1, kBoardCells - 0.1);
  // Half this width equals the 0.05 inset, so the frame lies flush with the board's edge.
  cairo_set_line_width(cr, 0.1);
  cairo_set_source_rgb(cr, 0.16, 0.13, 0.22);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace ludo::art::table
