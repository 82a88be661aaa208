#pragma once
// Opening the country picker from any screen: the picker is built on first use under the
// persistent modal layer and kept (with the country the player last tapped) while this object
// lives. The profile editor owns one and opens it from its country field:
//
//   country_picker_.Open([this](const std::optional<std::string>& id) { if (id) ShowCountry(*id); });
#include <memory>

#include "account/country/CountryDialogController.h"
#include "engine/LayoutLoader.h"
#include "engine/MainLoop.h"

namespace ludo::account {

class CountryPicker {
 public:
  // `loop` and `layouts` must outlive the picker.
  CountryPicker(engine::MainLoop& loop, const engine::LayoutLoader& layouts, CountryPickerServices services = {});
  ~CountryPicker();

  // Slides the picker in; `done` runs once when it closes (with the id sent, if confirmed).
  // A layout that cannot be read or bound throws, as the other dialogs do.
  void Open(CountryPickerDone done = {});
  // The dialog, built on first use.
  CountryDialogController& Dialog();

 private:
  engine::MainLoop& loop_;
  const engine::LayoutLoader& layouts_;
  CountryPickerServices services_;
  std::unique_ptr<CountryDialogController> dialog_;
};

}  // namespace ludo::account
