#pragma once
// Pictures of the common dialogs: panels with title ribbons, the close button, the loader's
// backdrop and spinner, the toast, the dimmer and the dialog icons ("oops_icon", "disconnect_icon",
// "Dialogs/Icon/*"). Registered by a call rather than by static objects, which a static library
// may drop at link time.
namespace ludo::art::dialogs {

// Registers every dialog picture once; later calls do nothing.
void RegisterDialogRecipes();

}  // namespace ludo::art::dialogs
