#pragma once
// Brings up the long-lived shell objects of the running game: the sound cues and the common
// dialogs. Runs once when the program starts (an option extension without options); screenshot
// hooks call it too, so it does nothing when the objects already exist.
namespace ludo::app {

struct AppContext;

void EnsureShellServices(AppContext& app);

}  // namespace ludo::app
