/*
 * Builds the platform by creating its services in order of dependence. The settings are completed
 * first, then the window is made, and a window that fails returns its error before the other
 * services exist.
 */
#include "platform_sdl/SdlPlatform.h"

#include "base/Paths.h"
#include "platform_sdl/SdlAudio.h"
#include "platform_sdl/SdlHaptics.h"

namespace ludo::platform::sdl {

Result<SdlPlatform> MakeSdlPlatform(SdlPlatformOptions options) {
  SdlPlatform out;
  // On the heap, so its address stays the same when the SdlPlatform is moved to the caller.
  out.settings = std::make_unique<desktop::DesktopSettings>(std::move(options.desktop));
  desktop::DesktopSettings& settings = *out.settings;
  if (settings.data_dir.empty()) settings.data_dir = ludo::paths::DataDir();
  Platform& p = out.platform;
  if (options.with_window) {
    auto window = SdlWindow::Create(options.window);
    if (!window) return window.error();
    // Read before the unique_ptr is moved away. The screen_size callback uses this pointer, so it
    // must not be called once the window is gone.
    out.window = window->get();
    p.window = std::move(window.value());
    SdlWindow* w = out.window;
    settings.screen_size = [w](int& width, int& height) { SDL_GetWindowSize(w->Handle(), &width, &height); };
  }
  if (options.with_audio) p.audio = std::make_unique<SdlAudio>();
  p.haptics = std::make_unique<SdlHaptics>();
  p.device = std::make_unique<desktop::DesktopDevice>(settings);
  p.clipboard = std::make_unique<SdlClipboard>();
  auto browser = std::make_unique<desktop::DesktopBrowser>(settings.opener);
  // Dereferenced before the move below empties `browser`; the object itself stays at its address.
  p.web_view = std::make_unique<desktop::DesktopWebView>(*browser);
  p.browser = std::move(browser);
  // Needs the clipboard created above.
  p.share = std::make_unique<desktop::DesktopShareSheet>(settings.data_dir / "shared", p.clipboard.get(), settings.opener);
  p.image_picker = std::make_unique<desktop::DesktopImagePicker>(settings.file_chooser, options.post);
  p.google = std::make_unique<desktop::DesktopGoogleSignIn>();
  p.push = std::make_unique<desktop::QuietPush>();
  // The self-update saves its package in "data" under the data folder.
  p.installer = std::make_unique<desktop::DesktopInstaller>(settings.data_dir / "data", settings.opener);
  return out;
}

}  // namespace ludo::platform::sdl
