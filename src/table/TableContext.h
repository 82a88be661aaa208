#pragma once
// What every piece of the table needs from the running game: the scheduler for delayed calls and
// routines, the tweens for animations, the sounds, and the wall clock's time of day (recorded
// when a pawn is chosen). Tests hand in a manual clock's scheduler and a sound recorder.
#include <functional>

#include "engine/Scheduler.h"
#include "engine/Tween.h"
#if __has_include("shell/audio/AudioCue.h")
#include "shell/audio/AudioCue.h"
#else
namespace ludo::shell {
enum class AUDIO : int {
  COLLECT_REWARD = 0, BUTTON_CLICK = 1, DIALOG_OPEN = 2, DICE_ROLL = 3, MOVE_PAWN = 4, OPEN_PAWN = 5,
  BITE_PAWN = 6, SAFE_PLACE = 7, PAWN_AT_WIN_BOX = 8, WIN_PLAYER = 9, WARNING = 10, TURN = 11,
  CLOCK_TICK = 12, GAME_START_BEEP = 13, LETS_PLAY = 14, SEARCHING_PLAYER = 15, COLLECT_BET = 16,
};
}
#endif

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
