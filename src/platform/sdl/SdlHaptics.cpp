/*
 * Vibrates the first haptic device that can rumble, and passes clipboard text through SDL with a
 * local copy behind it.
 */
#include "platform_sdl/SdlHaptics.h"

#include <algorithm>

namespace ludo::platform::sdl {

SdlHaptics::SdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  initialised_ = true;
  for (int i = 0; i < SDL_NumHaptics() && haptic_ == nullptr; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    // A device that opens but cannot rumble is closed, and the search goes on.
    if (h != nullptr && SDL_HapticRumbleInit(h) == 0) haptic_ = h;
    else if (h != nullptr) SDL_HapticClose(h);
  }
}

SdlHaptics::~SdlHaptics() {
  if (haptic_) SDL_HapticClose(haptic_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Vibrate(int milliseconds) {
  if (haptic_ == nullptr || milliseconds <= 0) return;
  // Long requests are capped: 8000 ms plays for 5000.
  SDL_HapticRumblePlay(haptic_, 0.75f, static_cast<Uint32>(std::min(milliseconds, 5000)));
}

void SdlClipboard::SetText(const std::string& text) {
  // Stored in every case, so GetText has an answer when video is not running or SDL's text is
  // empty.
  fallback_ = text;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

std::string SdlClipboard::GetText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_HasClipboardText()) {
    char* text = SDL_GetClipboardText();
    std::string out = text != nullptr ? text : "";
    SDL_free(text);
    if (!out.empty()) return out;
  }
  return fallback_;
}

}  // namespace ludo::platform::sdl
