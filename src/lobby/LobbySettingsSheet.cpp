/*
 * Drives a small settings sheet whose buttons lead to the PIN change, the country picker and the
 * logout callback. InitDialog chooses which buttons appear and opens the sheet; HideDialog
 * animates it away and then deactivates it. The two further dialogs are created on first use and
 * kept as members, so they live as long as the sheet.
 */
#include "lobby/LobbySettingsSheet.h"

#include "account/LoginScene.h"
#include "shell/dialogs/AnimationController.h"

namespace ludo::lobby {

using shell::AnimationController;
using shell::AnimationStyle;

// The loop and layouts may be null and logout may be empty; the buttons that depend on them then
// do nothing more. `modal` is held by reference and must outlive the sheet.
LobbySettingsSheet::LobbySettingsSheet(engine::NodePtr root, engine::Node& parent, engine::Node& modal,
                                       engine::MainLoop* loop, const engine::LayoutLoader* layouts,
                                       account::AccountServices account, std::function<void()> logout)
    : DialogBase(std::move(root), parent),
      BtnChangePin(Bind().Bind<engine::Button>("BtnChangePin")),
      BtnCountry(Bind().Bind<engine::Button>("BtnCountry")),
      BtnLogout(Bind().Bind<engine::Button>("BtnLogout")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      MainPanel(Bind().Bind<engine::Node>("MainPanel")),
      modal_(modal),
      loop_(loop),
      layouts_(layouts),
      account_(std::move(account)),
      logout_(std::move(logout)) {}

LobbySettingsSheet::~LobbySettingsSheet() = default;

void LobbySettingsSheet::InitDialog(bool registered) {
  // Marks a new opening, so a closing animation still under way no longer deactivates the sheet
  // when it ends.
  ++shown_;
  Root().SetAsLastSibling();
  // A guest playing offline has no PIN and no profile on the server.
  BtnChangePin->SetActive(registered);
  BtnCountry->SetActive(registered);
  // Without tweens the sheet is activated at once; otherwise OpenAnimate is given the activation
  // as its callback.
  if (AnimationController::Tweens() == nullptr) return Activate();
  AnimationController::OpenAnimate(*MainPanel, AnimationStyle::Pop, [this] { Activate(); });
}

void LobbySettingsSheet::HideDialog() {
  if (!IsShown()) return;
  if (AnimationController::Tweens() == nullptr) return Deactivate();
  const unsigned closing = shown_;
  AnimationController::CloseAnimate(*MainPanel, AnimationStyle::Pop, [this, closing] {
    // Closed at count 1 and opened again before the end, shown_ is 2, so the sheet stays up.
    if (shown_ == closing) Deactivate();
  });
}

// The subscriptions go into the caller's list, and their lifetime follows that list.
void LobbySettingsSheet::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  auto close = [this] {
    PlayClick();
    HideDialog();
  };
  handlers.push_back(BtnClose->OnClick.Subscribe(close));
  handlers.push_back(BtnOff->OnClick.Subscribe(close));
  handlers.push_back(BtnChangePin->OnClick.Subscribe([this] {
    PlayClick();
    ChangePin();
  }));
  handlers.push_back(BtnCountry->OnClick.Subscribe([this] {
    PlayClick();
    PickCountry();
  }));
  // The lobby's Logout plays the click itself.
  handlers.push_back(BtnLogout->OnClick.Subscribe([this] {
    // Calling an empty std::function would throw, hence the test.
    if (logout_) logout_();
  }));
}

// The dialog is built under `modal_` rather than inside the sheet, so it does not depend on the
// sheet's own nodes. Without layouts nothing is built and the press has no further effect.
void LobbySettingsSheet::ChangePin() {
  if (!change_pin_ && layouts_ != nullptr) {
    change_pin_ = std::make_unique<account::ChangePasswordDialogController>(
        account::LoadAccountLayout(*layouts_, "ChangePasswordDialog"), modal_, account_);
  }
  if (change_pin_) change_pin_->InitDialog(false);
}

// The picker needs both the loop and the layouts; later presses open the same picker again.
void LobbySettingsSheet::PickCountry() {
  if (!country_ && loop_ != nullptr && layouts_ != nullptr)
    country_ = std::make_unique<account::CountryPicker>(*loop_, *layouts_);
  if (country_) country_->Open();
}

}  // namespace ludo::lobby
