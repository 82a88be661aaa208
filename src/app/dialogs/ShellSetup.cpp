/*
 * Builds the long-lived shell objects in dependency order, hands them to the application as one
 * ShellServices, and takes them down in reverse. StartShellServices needs a main loop and layouts,
 * and fills in the hooks the caller left empty before the application manager takes them. The
 * dialogs reach the platform through small callbacks for quitting and opening a link. Screenshot
 * hooks use EnsureShellServices to check that this start has already happened.
 */
#include "app/dialogs/ShellSetup.h"

#include <SDL.h>

#include <stdexcept>

#include "base/Log.h"
#include "base/Paths.h"
#include "base/Version.h"
#include "engine/DrawListBuilder.h"
#include "engine/MainLoop.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"
#include "shell/audio/AudioManager.h"
#include "shell/app/UIScaleManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/LocalizationManager.h"

namespace ludo::app {
namespace {

// Ends the desktop loop the way closing the window does.
void QuitApplication() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // A negative result is an error. A result of 0 means an event filter dropped the event, and that
  // passes without a warning.
  if (SDL_PushEvent(&quit) < 0) log::Warn("quit request not delivered: {}", SDL_GetError());
}

// The screen as it is now, drawn by the window into a PNG. A builder of its own leaves the loop's
// redraw bookkeeping as it was.
Result<void> CaptureScreen(AppContext& app, const std::filesystem::path& png) {
  platform::Window* window = app.platform.window.get();
  if (window == nullptr || app.main_loop == nullptr) return Fail("no window to capture");
  engine::DrawListBuilder builder;
  // Text is measured by the same window that renders the frame below.
  builder.SetTextMeasurer(&window->Text());
  engine::DrawList frame;
  builder.Build(app.main_loop->stage(), frame);
  return window->Screenshot(frame, png.string());
}

}  // namespace

// Defined here and not in the header, which only forward-declares most of the member types;
// unique_ptr needs them complete.
ShellServices::ShellServices() = default;

// Keep this the exact reverse of the creation order in StartShellServices. The scale was given the
// application manager's OnSceneChanged, so it goes first.
ShellServices::~ShellServices() {
  scale.reset();
  application.reset();
  dialogs.reset();
  audio.reset();
  localization.reset();
}

std::unique_ptr<ShellServices> StartShellServices(AppContext& app, shell::ApplicationHooks hooks) {
  if (app.main_loop == nullptr || app.layouts == nullptr) throw std::logic_error("the dialogs need a main loop and layouts");
  auto services = std::make_unique<ShellServices>();
  // First, so the dialogs show the player's language from their first appearance.
  services->localization = shell::LocalizationManager::LoadShipped();
  // Stays null on a platform without audio, so users of `audio` must allow for that.
  if (app.platform.audio) services->audio = std::make_unique<shell::AudioManager>(*app.platform.audio);
  shell::DialogServices dialog_services;
  dialog_services.quit = QuitApplication;
  // The callback keeps this plain pointer, so the platform's browser has to outlive the dialogs.
  // With no browser, opening a link does nothing.
  platform::Browser* browser = app.platform.browser.get();
  dialog_services.open_url = [browser](const std::string& url) {
    if (browser == nullptr) return;
    if (auto opened = browser->OpenUrl(url); !opened) log::Warn("cannot open the update page: {}", opened.error().message);
  };
  dialog_services.device = shell::DeviceFamily::Desktop;
  services->dialogs =
      std::make_unique<shell::ApplicationDialogManager>(*app.main_loop, *app.layouts, std::move(dialog_services));

  if (!hooks.load_scene) hooks.load_scene = app.load_scene;
  if (!hooks.capture_screen) {
    // Captures `app` by reference, so the context must outlive the application manager that holds
    // the hook.
    hooks.capture_screen = [&app](const std::filesystem::path& png) { return CaptureScreen(app, png); };
  }
  if (hooks.cache_folder.empty()) hooks.cache_folder = paths::CacheDir();
  if (hooks.app_version.empty()) hooks.app_version = kVersion;
  // The hooks are moved away here, so every default has to be filled in above this line.
  services->application = std::make_unique<shell::ApplicationManager>(*app.main_loop, app.platform, std::move(hooks));
  // Both stay 0 when the platform offers no device information.
  int width = 0, height = 0;
  if (app.platform.device) {
    const platform::DeviceInfo info = app.platform.device->Info();
    width = info.screen_width;
    height = info.screen_height;
  }
  services->scale = std::make_unique<shell::UIScaleManager>(app.main_loop->stage(), width, height,
                                                            shell::ApplicationManager::OnSceneChanged);
  return services;
}

// Only checks and starts nothing: it throws when the dialog manager does not exist yet.
void EnsureShellServices(AppContext&) {
  if (shell::ApplicationDialogManager::Instance == nullptr) {
    throw std::logic_error("the common dialogs start with the application");
  }
}

}  // namespace ludo::app
