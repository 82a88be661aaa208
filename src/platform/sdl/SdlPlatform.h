#pragma once
// The desktop platform: the SDL window (or none), SDL_mixer sound, SDL haptics and clipboard,
// and the desktop forms of the other services.
#include <memory>

#include "base/Result.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopServices.h"
#include "platform_sdl/SdlWindow.h"

namespace ludo::platform::sdl {

struct SdlPlatformOptions {
  SdlWindowOptions window;
  bool with_window = true;
  // Without it the platform has no sound output and opens no audio device (screenshots).
  bool with_audio = true;
  desktop::DesktopSettings desktop;  // data_dir empty: the user's data folder
  desktop::Poster post;              // main-thread hand-over for the file chooser's answer
};

// Holds the settings the services refer to; keep it alive as long as the Platform.
struct SdlPlatform {
  std::unique_ptr<desktop::DesktopSettings> settings;
  Platform platform;
  SdlWindow* window = nullptr;  // the platform's window, when there is one
};

Result<SdlPlatform> MakeSdlPlatform(SdlPlatformOptions options);

}  // namespace ludo::platform::sdl
