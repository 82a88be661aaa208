#pragma once
// The common dialogs as a screen's services call them (toast, loader, data loader). Every call does
// nothing while its member is empty, so a test wires only what it watches; `OfApp` wires the
// application's dialogs.
#include <functional>
#include <string>

namespace ludo::shell {

struct DialogCalls {
  std::function<void(const std::string&)> toast;
  std::function<void(const std::string&)> show_loader;
  std::function<void()> hide_loader;
  std::function<void()> show_data_loader;
  std::function<void()> hide_data_loader;

  void Toast(const std::string& text) const {
    if (toast) toast(text);
  }
  void ShowLoader(const std::string& text) const {
    if (show_loader) show_loader(text);
  }
  void HideLoader() const {
    if (hide_loader) hide_loader();
  }
  void ShowDataLoader() const {
    if (show_data_loader) show_data_loader();
  }
  void HideDataLoader() const {
    if (hide_data_loader) hide_data_loader();
  }

  // Through `ApplicationDialogManager::Instance`, whenever it exists at the time of the call.
  static DialogCalls OfApp();
};

}  // namespace ludo::shell
