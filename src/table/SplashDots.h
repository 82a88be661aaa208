#pragma once
// The "splash" dots that light up the cells a pawn steps on. Only a few are ever lit at once
// (the last steps of one walk), so a small ring of dot pictures serves every cell of the board.
#include <vector>

#include "engine/Image.h"
#include "table/TableContext.h"

namespace ludo::table {

class SplashDots {
 public:
  // `dots` are hidden pictures under the pawns, in the pawn layer.
  SplashDots(std::vector<engine::Image*> dots, TableContext& context, BoardSpace space);
  // Lights a dot at `board` in `color`; it fades out by itself.
  void Blink(engine::Vec2 board, engine::Color color);

 private:
  std::vector<engine::Image*> dots_;
  TableContext& context_;
  BoardSpace space_;
  size_t next_ = 0;
};

}  // namespace ludo::table
