#pragma once
// The long-lived shell objects of the running game: the languages, the sound cues and the common
// dialogs. The application brings them up when it starts and keeps them until just before its
// main loop goes, so nothing of theirs outlives the loop they draw and animate with, and a second
// application in the same process (tests) gets its own.
#include <memory>

namespace ludo::shell {
class ApplicationDialogManager;
class AudioManager;
class LocalizationManager;
}  // namespace ludo::shell

namespace ludo::app {

struct AppContext;

struct ShellServices {
  ShellServices();
  ~ShellServices();  // the dialogs first: their buttons play the sounds
  std::unique_ptr<shell::LocalizationManager> localization;  // null when no language file could be read
  std::unique_ptr<shell::AudioManager> audio;
  std::unique_ptr<shell::ApplicationDialogManager> dialogs;
};

std::unique_ptr<ShellServices> StartShellServices(AppContext& app);

// For screenshot hooks: the services must be up (the application starts them before any hook).
void EnsureShellServices(AppContext& app);

}  // namespace ludo::app
