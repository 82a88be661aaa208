#pragma once
// The burst of light on a win box when a pawn arrives there: a star that flares up, turns and
// fades over the box. One per win box, hidden while idle.
#include "engine/Image.h"
#include "table/TableContext.h"

namespace ludo::table {

class WinSparkle {
 public:
  static constexpr double kSeconds = 0.8;

  // `image` is a hidden picture in the pawn layer, above the pawns.
  WinSparkle(engine::Image& image, TableContext& context, BoardSpace space);
  // Plays the burst centred on `board` (board units); a burst still running starts again.
  void Play(engine::Vec2 board);

 private:
  engine::Image& image_;
  TableContext& context_;
  BoardSpace space_;
};

}  // namespace ludo::table
