/*
 * Connects the dialog calls to the application's dialogs. Each function looks up the instance when
 * it runs, not when OfApp builds the set, so a set built before the manager exists works once it
 * does.
 */
#include "shell/dialogs/DialogCalls.h"

#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::shell {

DialogCalls DialogCalls::OfApp() {
  DialogCalls calls;
  calls.toast = [](const std::string& text) {
    if (auto* dialogs = ApplicationDialogManager::Instance) dialogs->ShowToast(text);
  };
  calls.show_loader = [](const std::string& text) {
    if (auto* dialogs = ApplicationDialogManager::Instance) dialogs->ShowLoader(text);
  };
  calls.hide_loader = [] {
    if (auto* dialogs = ApplicationDialogManager::Instance) dialogs->HideLoader();
  };
  calls.show_data_loader = [] {
    if (auto* dialogs = ApplicationDialogManager::Instance) dialogs->ShowDataLoader();
  };
  calls.hide_data_loader = [] {
    if (auto* dialogs = ApplicationDialogManager::Instance) dialogs->HideDataLoader();
  };
  return calls;
}

}  // namespace ludo::shell
