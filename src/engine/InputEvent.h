#pragma once
// Input as the platform reports it, already mapped to reference-canvas units.
#include <cstdint>
#include <string>

#include "engine/DrawList.h"

namespace ludo::engine {

enum class InputKind : uint8_t {
  PointerDown,
  PointerMove,
  PointerUp,
  Wheel,      // delta in `delta`
  TextInput,  // UTF-8 in `text`
  Backspace,
  Enter,
  Back,       // the device's back key (Escape on the desktop)
  FileDrop,   // a file dropped on the window, path in `text`
  Background, // the app left the screen (the window was minimised)
  Foreground, // and came back
};

struct InputEvent {
  InputKind kind = InputKind::PointerDown;
  Vec2 position;     // pointer events
  Vec2 delta;        // wheel
  std::string text;  // text input, dropped file
  int pointer_id = 0;
};

}  // namespace ludo::engine
