#pragma once
// The game's sound cues. Values are stable: screens and the table refer to them by number too.
#include <array>
#include <optional>
#include <string_view>

namespace ludo::shell {

enum class AUDIO : int {
  COLLECT_REWARD = 0,
  BUTTON_CLICK = 1,
  DIALOG_OPEN = 2,
  DICE_ROLL = 3,
  MOVE_PAWN = 4,
  OPEN_PAWN = 5,
  BITE_PAWN = 6,
  SAFE_PLACE = 7,
  PAWN_AT_WIN_BOX = 8,
  WIN_PLAYER = 9,
  WARNING = 10,
  TURN = 11,
  CLOCK_TICK = 12,
  GAME_START_BEEP = 13,
  LETS_PLAY = 14,
  SEARCHING_PLAYER = 15,
  COLLECT_BET = 16,
};

inline constexpr int kAudioCueCount = 17;

struct AudioCueInfo {
  AUDIO cue;
  std::string_view source;  // the sound source's name, also the id handed to the audio output
  bool loop;
};

inline constexpr std::array<AudioCueInfo, kAudioCueCount> kAudioCues{{
    {AUDIO::COLLECT_REWARD, "CollectReward", false},
    {AUDIO::BUTTON_CLICK, "ButtonClick", false},
    {AUDIO::DIALOG_OPEN, "DialogOpen", false},
    {AUDIO::DICE_ROLL, "DiceRoll", false},
    {AUDIO::MOVE_PAWN, "MovePawn", false},
    {AUDIO::OPEN_PAWN, "OpenPawn", false},
    {AUDIO::BITE_PAWN, "BitePawn", false},
    {AUDIO::SAFE_PLACE, "SafePlace", false},
    {AUDIO::PAWN_AT_WIN_BOX, "PawnAtWinBox", false},
    {AUDIO::WIN_PLAYER, "WinPlayer", false},
    {AUDIO::WARNING, "Warning", false},
    {AUDIO::TURN, "Turn", false},
    {AUDIO::CLOCK_TICK, "ClockTick", false},
    {AUDIO::GAME_START_BEEP, "GameStartBeep", false},
    {AUDIO::LETS_PLAY, "LetsPlay", false},
    {AUDIO::SEARCHING_PLAYER, "SearchingPlayer", true},  // the matchmaking loop
    {AUDIO::COLLECT_BET, "CollectBet", false},
}};

// Nothing for a value outside the enumeration (a stale number from a caller).
inline std::optional<AudioCueInfo> FindAudioCue(AUDIO cue) {
  const auto index = static_cast<int>(cue);
  if (index < 0 || index >= kAudioCueCount) return std::nullopt;
  return kAudioCues[static_cast<size_t>(index)];
}

}  // namespace ludo::shell
