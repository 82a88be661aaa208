#include "app/dialogs/ShellSetup.h"

#include <SDL.h>

#include <stdexcept>

#include "base/Log.h"
#include "engine/MainLoop.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"
#include "shell/audio/AudioManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app {
namespace {

// Ends the desktop loop the way closing the window does.
void QuitApplication() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  if (SDL_PushEvent(&quit) < 0) log::Warn("quit request not delivered: {}", SDL_GetError());
}

}  // namespace

void EnsureShellServices(AppContext& app) {
  if (app.main_loop == nullptr || app.layouts == nullptr) throw std::logic_error("the dialogs need a main loop and layouts");

  // Both live as long as the process, like the main loop they serve: they are never destroyed,
  // so nothing of theirs runs after the loop and the platform have gone at exit.
  if (shell::AudioManager::Instance() == nullptr && app.platform.audio) {
    new shell::AudioManager(*app.platform.audio);
  }
  if (shell::ApplicationDialogManager::Instance == nullptr) {
    shell::DialogServices services;
    services.quit = QuitApplication;
    platform::Browser* browser = app.platform.browser.get();
    services.open_url = [browser](const std::string& url) {
      if (browser == nullptr) return;
      if (auto opened = browser->OpenUrl(url); !opened) log::Warn("cannot open the update page: {}", opened.error().message);
    };
    services.device = shell::DeviceFamily::Desktop;
    new shell::ApplicationDialogManager(*app.main_loop, *app.layouts, std::move(services));
  }
}

namespace {
const OptionRegistration kShellServices{"shell-services", [](CLI::App&) {}, EnsureShellServices};
}  // namespace

}  // namespace ludo::app
