/*
 * Builds the country dialog on the first call that needs it and hands the same one back from then
 * on, so a later Open only runs InitDialog again on the dialog that is already there.
 */
#include "account/country/CountryPicker.h"

#include <stdexcept>

#include "art/country/CountryArt.h"

namespace ludo::account {

CountryPicker::CountryPicker(engine::MainLoop& loop, const engine::LayoutLoader& layouts,
                             CountryPickerServices services)
    : loop_(loop), layouts_(layouts), services_(std::move(services)) {}

CountryPicker::~CountryPicker() = default;

CountryDialogController& CountryPicker::Dialog() {
  if (!dialog_) {
    art::country::RegisterCountryArt();
    auto root = layouts_.Load(CountryDialogController::kLayout);
    if (!root) {
      // Nothing is stored before this throw, so dialog_ stays empty and the next call tries the
      // load again.
      throw std::runtime_error(std::string("dialog layout ") + CountryDialogController::kLayout + ": " +
                               root.error().message);
    }
    dialog_ = std::make_unique<CountryDialogController>(std::move(root).value(),
                                                        loop_.scenes().Persistent(engine::Layer::Modal), loop_,
                                                        services_);
  }
  return *dialog_;
}

void CountryPicker::Open(CountryPickerDone done) { Dialog().InitDialog(std::move(done)); }

}  // namespace ludo::account
