#pragma once
// What every piece of the table needs from the running game: the scheduler for delayed calls and
// routines, the tweens for animations, the sounds, and the wall clock's time of day (recorded
// when a pawn is chosen). Tests hand in a manual clock's scheduler and a sound recorder.
#include <functional>

#include "engine/Scheduler.h"
#include "engine/Tween.h"
#include "shell/audio/AudioCue.h"

namespace ludo::table {

using shell::AUDIO;

struct TableContext {
  engine::Scheduler& scheduler;
  engine::Tweens& tweens;
  std::function<void(AUDIO)> play;               // nothing when empty
  std::function<double()> secondsSinceMidnight;  // 0 when empty

  void Play(AUDIO cue) const {
    if (play) play(cue);
  }
  double SecondsSinceMidnight() const { return secondsSinceMidnight ? secondsSinceMidnight() : 0; }
};

// Board units: cells of the 15 x 15 board, origin at the board's centre, y pointing down. A pawn
// layer node of side `side` (reference units) shows them at `side / 15` per cell.
struct BoardSpace {
  float unit = 68;
  engine::Vec2 ToNode(engine::Vec2 board) const { return {board.x * unit, board.y * unit}; }
};

}  // namespace ludo::table
