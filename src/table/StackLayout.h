#pragma once
// Where the pawns sharing one cell stand: one pawn sits on the cell's centre at full size; n >= 2
// spread over a segment of 0.43 cells centred on the cell, scaled to 1.5 / n, the first pawn
// farthest from the board's centre line.
#include <vector>

#include "engine/DrawList.h"

namespace ludo::table {

struct StackPlace {
  engine::Vec2 position;  // board units (origin at the board centre)
  float scale = 1;
};

// `cell` is the cell's centre in board units; the axis is vertical for cells of the upper and
// lower arms. `secondAdjusted` selects the alternative vertical base.
std::vector<StackPlace> LayoutStack(engine::Vec2 cell, int count, bool vertical, bool secondAdjusted);

// Where finished pawns stand in their win box, the triangle between the home column's end and the
// board's centre: apart and at a size that keeps their marks readable, a row of up to three along
// the triangle's wide side and the fourth towards its tip. `box` is the win box cell's centre in
// board units (one cell from the board's centre, towards its colour).
std::vector<StackPlace> LayoutWinBox(engine::Vec2 box, int count);

}  // namespace ludo::table
