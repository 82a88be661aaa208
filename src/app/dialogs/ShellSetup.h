#pragma once
// The long-lived shell objects of the running game: the languages, the sound cues, the common
// dialogs, the application services and the interface scale. The application brings them up when
// it starts and keeps them until just before its main loop goes, so nothing of theirs outlives the
// loop they draw and animate with, and a second application in the same process (tests) gets its own.
#include <memory>

#include "shell/app/ApplicationManager.h"

namespace ludo::shell {
class ApplicationDialogManager;
class AudioManager;
class LocalizationManager;
class UIScaleManager;
}  // namespace ludo::shell

namespace ludo::app {

struct AppContext;

struct ShellServices {
  ShellServices();
  ~ShellServices();  // the services first (they show toasts), then the dialogs (their buttons play the sounds)
  std::unique_ptr<shell::LocalizationManager> localization;  // null when no language file could be read
  std::unique_ptr<shell::AudioManager> audio;
  std::unique_ptr<shell::ApplicationDialogManager> dialogs;
  std::unique_ptr<shell::ApplicationManager> application;
  std::unique_ptr<shell::UIScaleManager> scale;
};

// `hooks` reach what lies above the shell (the connection, the HTTP client); the screen capture
// and the cache folder are filled in here when left empty.
std::unique_ptr<ShellServices> StartShellServices(AppContext& app, shell::ApplicationHooks hooks = {});

// For screenshot hooks: the services must be up (the application starts them before any hook).
void EnsureShellServices(AppContext& app);

}  // namespace ludo::app
