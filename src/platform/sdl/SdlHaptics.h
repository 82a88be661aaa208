#pragma once
// Vibration through SDL haptics when a rumble device is there, else nothing.
#include <SDL.h>

#include "platform/Audio.h"
#include "platform/Device.h"

namespace ludo::platform::sdl {

class SdlHaptics : public Haptics {
 public:
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;
  void Vibrate(int milliseconds) override;
  bool Present() const { return haptic_ != nullptr; }

 private:
  SDL_Haptic* haptic_ = nullptr;
  bool initialised_ = false;
};

// The system clipboard through SDL; remembers the text itself where SDL has none (no display).
class SdlClipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override;
  std::string GetText() override;

 private:
  std::string fallback_;
};

}  // namespace ludo::platform::sdl
