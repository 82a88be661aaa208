#pragma once
// The country picker: every country with its flag in a recycling list, narrowed by the beginning
// of a name typed into the search box, the player's country marked. Confirm saves the last tapped
// country at once ("editprofile"); the close buttons, the veil and the back key leave it unsaved.
// The last tapped country is kept across openings.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "account/country/CountryModel.h"
#include "account/country/ItemCountry.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/ListView.h"
#include "engine/MainLoop.h"
#include "engine/Routine.h"
#include "engine/Text.h"
#include "records/AccountRecords.h"
#include "records/UserRecords.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::account {

// Where the picker reads the player's profile and sends the change; the defaults are the
// preferences store and the remote procedure layer.
struct CountryPickerServices {
  std::function<std::optional<records::UserProfileModel>()> profile;
  std::function<void(const records::EditProfileReqModel&)> edit_profile;
  std::function<Result<CountryList>()> load_list;  // default: LoadCountryList
};

// How a showing of the picker ended: the country id sent with "editprofile", or nothing when the
// player closed it (or confirmed without having tapped a country).
using CountryPickerDone = std::function<void(const std::optional<std::string>& confirmed)>;

class CountryDialogController : public shell::DialogBase {
 public:
  static constexpr const char* kLayout = "account/CountryDialog";
  // The wait before the list is read, in real seconds: the slide-in starts smoothly first.
  static constexpr double kLoadDelay = 0.1;

  CountryDialogController(engine::NodePtr root, engine::Node& parent, engine::MainLoop& loop,
                          CountryPickerServices services = {});
  ~CountryDialogController() override;

  // Slides the picker in from the left and starts reading the list; `done` runs once, when this
  // showing ends.
  void InitDialog(CountryPickerDone done = {});
  // Slides it out; inactive at the end.
  void HideDialog();

  engine::Button* BtnOff;
  engine::Button* BtnClose;
  engine::Button* BtnConfirm;
  engine::InputField* InputFieldSearch;
  engine::Button* BtnCancelSearch;
  engine::Image* MainPanel;
  engine::ListView* ContentCountry;
  engine::Button& ItemCountry;  // the row template
  engine::Text* TxtNoMatch;     // optional: shown over an empty search result

  // Working state, for the screens that open the picker and for tests.
  const CountryList& FullList() const { return full_list_; }
  const CountryList& DisplayedList() const { return displayed_list_; }
  const std::optional<std::string>& UpdatedCountry() const { return updatedCountry; }
  bool IsLoaded() const { return loaded_; }
  // The row object of a visible index (nullptr when that row is not shown).
  account::ItemCountry* RowAt(int index);

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  engine::Routine LoadCountries();
  // Shows `list`: marks the stored country again when `remark`, then reloads the list view.
  void ShowList(const CountryList& list, bool remark);
  void BindRow(engine::Node& row, int index);
  void OnRowTapped(account::ItemCountry& row);
  void OnSearch(const std::string& text);
  void CancelSearch();
  void Confirm();
  void CloseNow();
  void Finished();
  std::string StoredCountryId() const;

  engine::MainLoop& loop_;
  CountryPickerServices services_;
  CountryList full_list_, displayed_list_, last_search_;
  std::optional<std::string> selectedCountryId, updatedCountry;
  std::unordered_map<engine::Node*, std::unique_ptr<account::ItemCountry>> rows_;
  CountryPickerDone done_;
  bool loaded_ = false;
  bool confirming_ = false;
  engine::Subscription edited_, enabled_, disabled_;
  engine::HandlerId back_handler_{};
  bool back_pushed_ = false;
};

}  // namespace ludo::account
