/*
 * Runs one showing of the country picker at a time, from InitDialog to Finished. The OnEnable
 * handler resets the view and takes the back key, LoadCountries fills full_list_ after a short
 * wait, and ShowList copies the full or searched list into displayed_list_, from which BindRow
 * fills the recycled rows. A tap is remembered in updatedCountry, and Confirm sends it. Closing in
 * whatever way ends in the OnDisable handler, which cleans up and reports the result.
 */
#include "account/country/CountryDialogController.h"

#include "base/Log.h"
#include "engine/Binder.h"
#include "network/RpcController.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/AnimationController.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"

namespace ludo::account {
namespace {

using shell::AnimationController;
using shell::AnimationStyle;

// Fills in just the functions the caller left empty, so a caller may replace a single one. The
// rest of the class then calls all three without checking them.
CountryPickerServices WithDefaults(CountryPickerServices services) {
  if (!services.profile) {
    // A profile that cannot be read counts as no profile, so no country is marked as stored.
    services.profile = []() -> std::optional<records::UserProfileModel> {
      auto stored = shell::PreferenceManager::GetUserProfile();
      if (!stored) return std::nullopt;
      return *stored;
    };
  }
  if (!services.edit_profile) {
    services.edit_profile = [](const records::EditProfileReqModel& request) {
      // The connection is looked up at each call, not when the picker is built, so one made later
      // is still used.
      if (auto* rpc = network::RpcController::Instance) {
        rpc->EditProfile(request);
        return;
      }
      log::Warn("country picker: no connection to save the country with");
      if (auto* dialogs = shell::ApplicationDialogManager::Instance)
        dialogs->ShowToast(shell::Tr("country.save_failed"));
    };
  }
  if (!services.load_list) services.load_list = [] { return LoadCountryList(); };
  return services;
}

}  // namespace

CountryDialogController::CountryDialogController(engine::NodePtr root, engine::Node& parent, engine::MainLoop& loop,
                                                 CountryPickerServices services)
    : DialogBase(std::move(root), parent),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      BtnConfirm(Bind().Bind<engine::Button>("BtnConfirm")),
      InputFieldSearch(Bind().Bind<engine::InputField>("InputFieldSearch")),
      BtnCancelSearch(Bind().Bind<engine::Button>("BtnCancelSearch")),
      MainPanel(Bind().Bind<engine::Image>("MainPanel")),
      ContentCountry(Bind().Bind<engine::ListView>("ContentCountry")),
      ItemCountry(Bind().BindTemplate<engine::Button>("ItemCountry")),
      TxtNoMatch(Bind().TryBind<engine::Text>("TxtNoMatch")),
      loop_(loop),
      services_(WithDefaults(std::move(services))) {
  ContentCountry->SetRowTemplate(ItemCountry.Name());
  // The row height comes from the template, so a change in the layout needs none here.
  ContentCountry->SetRowHeight(ItemCountry.SizeDelta().y);
  ContentCountry->SetRowBinder([this](engine::Node& row, int index) { BindRow(row, index); });

  // These two subscriptions last as long as the dialog, while the edit-profile subscription and
  // the back handler made inside are taken for each showing and given back in the OnDisable
  // handler.
  enabled_ = Root().OnEnable.Subscribe([this] {
    Root().SetAsLastSibling();
    edited_ = network::RpcController::EventDelegateEditProfile.Subscribe([this] { CloseNow(); });
    // While the picker is up the back key closes it (and opens nothing else).
    back_handler_ = loop_.input().PushBackHandler([this] {
      CloseNow();
      return true;
    });
    back_pushed_ = true;
    InputFieldSearch->SetTextWithoutNotify("");
    BtnCancelSearch->SetActive(false);
    if (TxtNoMatch) TxtNoMatch->SetActive(false);
    full_list_.clear();
    ShowList({}, false);
  });
  // Undoes what OnEnable took. Stopping the routines matters when the picker closes during the
  // loading delay: the list would otherwise be filled in a hidden dialog. Finished comes last, so
  // the caller's callback finds the picker already cleaned up.
  disabled_ = Root().OnDisable.Subscribe([this] {
    edited_.Reset();
    if (back_pushed_) loop_.input().RemoveBackHandler(back_handler_);
    back_pushed_ = false;
    loop_.scheduler().StopRoutines(this);
    ContentCountry->SetScrollOffset(0);
    Finished();
  });
}

// Covers destruction while the picker is still open: the routine and the back handler both refer
// to this object. back_pushed_ prevents removing a handler that was already given back.
CountryDialogController::~CountryDialogController() {
  loop_.scheduler().CancelAll(this);
  if (back_pushed_) loop_.input().RemoveBackHandler(back_handler_);
}

void CountryDialogController::InitDialog(CountryPickerDone done) {
  // A picker opened over itself ends the earlier showing first.
  if (IsShown()) Deactivate();
  // Must follow the Deactivate above, whose OnDisable handler reports to the earlier caller
  // through done_. Set sooner, the new callback would be used up by the old showing.
  done_ = std::move(done);
  loaded_ = false;
  Activate();
  AnimationController::OpenAnimate(*MainPanel, AnimationStyle::LeftSlide);
  loop_.scheduler().StopRoutines(this);
  loop_.scheduler().Start(this, LoadCountries());
}

// Deactivation waits for the end of the animation, so the result is reported then and not at this
// call.
void CountryDialogController::HideDialog() {
  if (!IsShown()) return;
  AnimationController::CloseAnimate(*MainPanel, AnimationStyle::LeftSlide, [this] { Deactivate(); });
}

// If reading fails, loaded_ stays false and the list stays empty; the toast tells the player, and
// the next InitDialog tries again.
engine::Routine CountryDialogController::LoadCountries() {
  co_await engine::WaitRealSeconds(kLoadDelay);
  auto list = services_.load_list();
  if (!list) {
    log::Error("country picker: {}", list.error().message);
    if (auto* dialogs = shell::ApplicationDialogManager::Instance)
      dialogs->ShowToast(shell::Tr("country.load_failed"));
    co_return;
  }
  full_list_ = std::move(*list);
  log::Info("country picker: {} countries", full_list_.size());
  const std::string stored = StoredCountryId();
  for (const auto& country : full_list_) country->SetSelected(country->Id == stored);
  ContentCountry->SetScrollOffset(0);
  loaded_ = true;
  ShowList(full_list_, true);
}

std::string CountryDialogController::StoredCountryId() const {
  auto profile = services_.profile();
  return profile ? profile->CountryId.value_or("") : std::string();
}

// `list` must not be displayed_list_ itself, which is emptied before `list` is read. The countries
// are shared pointers, so a mark set here also shows in full_list_. Without `remark` the marks
// stay as they are.
void CountryDialogController::ShowList(const CountryList& list, bool remark) {
  // The rows let go of the countries they showed before they are bound to the new ones.
  for (auto& [node, row] : rows_) row->Release();
  displayed_list_.clear();
  const std::string stored = remark ? StoredCountryId() : std::string();
  for (const auto& country : list) {
    if (remark) country->SetSelected(country->Id == stored);
    displayed_list_.push_back(country);
  }
  // An empty list counts as "no match" once loading is done and there is search text; during the
  // loading delay the text stays hidden. This reads loaded_, so LoadCountries sets that before
  // calling ShowList.
  if (TxtNoMatch) TxtNoMatch->SetActive(loaded_ && displayed_list_.empty() && !InputFieldSearch->Value().empty());
  // displayed_list_ must be complete by now, since BindRow takes the rows' data from it.
  ContentCountry->SetRowCount(static_cast<int>(displayed_list_.size()));
  ContentCountry->Refresh();
}

// The list view reuses its nodes, so one row object is kept per node and given new data on each
// binding. An index outside displayed_list_ is ignored.
void CountryDialogController::BindRow(engine::Node& node, int index) {
  if (index < 0 || index >= static_cast<int>(displayed_list_.size())) return;
  auto& row = rows_[&node];
  if (!row) {
    auto* button = dynamic_cast<engine::Button*>(&node);
    if (button == nullptr) return;
    row = std::make_unique<account::ItemCountry>(*button);
  }
  row->OnSelected = [this](account::ItemCountry& tapped) { OnRowTapped(tapped); };
  row->SetData(displayed_list_[static_cast<size_t>(index)], index);
}

// A node without a row object, including a null one, gives nullptr.
account::ItemCountry* CountryDialogController::RowAt(int index) {
  engine::Node* node = ContentCountry->RowFor(index);
  auto it = rows_.find(node);
  return it == rows_.end() ? nullptr : it->second.get();
}

// The index is checked again because the row keeps the one from its last binding, while the
// displayed list may have become shorter.
void CountryDialogController::OnRowTapped(account::ItemCountry& row) {
  const int tapped = row.DataIndex();
  if (tapped < 0 || tapped >= static_cast<int>(displayed_list_.size())) return;
  for (size_t i = 0; i < displayed_list_.size(); ++i) displayed_list_[i]->SetSelected(static_cast<int>(i) == tapped);
  const std::string id = displayed_list_[static_cast<size_t>(tapped)]->Id;
  selectedCountryId = id;
  updatedCountry = id;
  // Repeated over the full list by Id, since the loop above reaches just the rows of the current
  // search. A mark on a country the search left out is removed here.
  for (const auto& country : full_list_) country->SetSelected(country->Id == id);
}

// Searches full_list_ and not the displayed rows, so a shorter text can bring countries back. The
// marks return to the stored country, while updatedCountry keeps the last tap.
void CountryDialogController::OnSearch(const std::string& text) {
  BtnCancelSearch->SetActive(!text.empty());
  last_search_ = SearchCountries(full_list_, text);
  ContentCountry->SetScrollOffset(0);
  ShowList(last_search_, true);
}

void CountryDialogController::CancelSearch() {
  PlayClick();
  BtnCancelSearch->SetActive(false);
  InputFieldSearch->SetTextWithoutNotify("");
  ContentCountry->SetScrollOffset(0);
  ShowList(full_list_, false);
}

// Copies the picture and name from the current profile into the request, so they go out unchanged
// beside the new country. Without a profile, default values are used.
void CountryDialogController::Confirm() {
  PlayClick();
  const auto profile = services_.profile().value_or(records::UserProfileModel{});
  records::EditProfileReqModel request;
  request.UserId = profile.UserId;
  request.PPic = profile.PPic;
  request.UName = profile.UName;
  request.CountryId = updatedCountry.value_or("");
  // Closed before the answer comes: the answer's toast or refresh shows over the screen beneath.
  confirming_ = true;
  // Deactivate leads to Finished through OnDisable, and confirming_ must be true during that call
  // for the caller to receive the country. It is reset right after, so a later close reports
  // nothing.
  Deactivate();
  confirming_ = false;
  services_.edit_profile(request);
}

void CountryDialogController::CloseNow() {
  if (IsShown()) Deactivate();
}

// done_ is emptied before the call, so it runs once, and a callback that opens the picker again
// can set a new one without losing it.
void CountryDialogController::Finished() {
  if (auto done = std::exchange(done_, nullptr)) done(confirming_ ? updatedCountry : std::nullopt);
}

void CountryDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  auto close = [this] {
    PlayClick();
    CloseNow();
  };
  handlers.push_back(BtnOff->OnClick.Subscribe(close));
  handlers.push_back(BtnClose->OnClick.Subscribe(close));
  // The search runs when editing ends, not at each typed character.
  handlers.push_back(InputFieldSearch->OnEndEdit.Subscribe([this](const std::string& text) { OnSearch(text); }));
  handlers.push_back(BtnConfirm->OnClick.Subscribe([this] { Confirm(); }));
  handlers.push_back(BtnCancelSearch->OnClick.Subscribe([this] { CancelSearch(); }));
}

}  // namespace ludo::account
