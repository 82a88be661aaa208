#include "app/dialogs/ShellSetup.h"

#include <SDL.h>

#include <stdexcept>

#include "base/Log.h"
#include "engine/MainLoop.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"
#include "shell/audio/AudioManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/LocalizationManager.h"

namespace ludo::app {
namespace {

// Ends the desktop loop the way closing the window does.
void QuitApplication() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  if (SDL_PushEvent(&quit) < 0) log::Warn("quit request not delivered: {}", SDL_GetError());
}

}  // namespace

ShellServices::ShellServices() = default;

ShellServices::~ShellServices() {
  dialogs.reset();
  audio.reset();
  localization.reset();
}

std::unique_ptr<ShellServices> StartShellServices(AppContext& app) {
  if (app.main_loop == nullptr || app.layouts == nullptr) throw std::logic_error("the dialogs need a main loop and layouts");
  auto services = std::make_unique<ShellServices>();
  // First, so the dialogs show the player's language from their first appearance.
  services->localization = shell::LocalizationManager::LoadShipped();
  if (app.platform.audio) services->audio = std::make_unique<shell::AudioManager>(*app.platform.audio);
  shell::DialogServices dialog_services;
  dialog_services.quit = QuitApplication;
  platform::Browser* browser = app.platform.browser.get();
  dialog_services.open_url = [browser](const std::string& url) {
    if (browser == nullptr) return;
    if (auto opened = browser->OpenUrl(url); !opened) log::Warn("cannot open the update page: {}", opened.error().message);
  };
  dialog_services.device = shell::DeviceFamily::Desktop;
  services->dialogs =
      std::make_unique<shell::ApplicationDialogManager>(*app.main_loop, *app.layouts, std::move(dialog_services));
  return services;
}

void EnsureShellServices(AppContext&) {
  if (shell::ApplicationDialogManager::Instance == nullptr) {
    throw std::logic_error("the common dialogs start with the application");
  }
}

}  // namespace ludo::app
