/*
 * Runs the PIN change from opening the panel to the server's answer. InitDialog slides the panel
 * in, Change checks the three fields and sends the request, and the answer clears the fields,
 * shows a toast and closes the panel. Two guards cover work that finishes late: a count of
 * openings for the closing animation, and a shared flag for an answer that arrives after the
 * dialog is gone.
 */
#include "account/ChangePasswordDialogController.h"

#include "base/Log.h"
#include "base/Unicode.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/AnimationController.h"
#include "shell/localization/Tr.h"

namespace ludo::account {

using shell::AnimationController;
using shell::AnimationStyle;

// Keeps a reference to the services, not a copy, so their owner must outlive the dialog.
ChangePasswordDialogController::ChangePasswordDialogController(engine::NodePtr root, engine::Node& parent,
                                                               const AccountServices& services)
    : DialogBase(std::move(root), parent),
      InputFieldCurrentPin(Bind().Bind<engine::InputField>("InputFieldCurrentPin")),
      InputFieldNewPin(Bind().Bind<engine::InputField>("InputFieldNewPin")),
      InputFieldReenterNewPin(Bind().Bind<engine::InputField>("InputFieldReenterNewPin")),
      BtnOk(Bind().Bind<engine::Button>("BtnOk")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      MainPanel(Bind().Bind<engine::Node>("MainPanel")),
      services_(services) {}

ChangePasswordDialogController::~ChangePasswordDialogController() = default;

void ChangePasswordDialogController::InitDialog(bool IsMandatory) {
  ++shown_;
  Root().SetAsLastSibling();
  // BtnOff and BtnClose share one close handler, so a mandatory change has to switch off both.
  // They are set at each opening because the same dialog can be opened either way.
  BtnOff->SetInteractable(!IsMandatory);
  BtnClose->SetActive(!IsMandatory);
  if (AnimationController::Tweens() == nullptr) return Activate();
  AnimationController::OpenAnimate(*MainPanel, AnimationStyle::LeftSlide, [this] { Activate(); });
}

void ChangePasswordDialogController::HideDialog() {
  if (!IsShown()) return;
  if (AnimationController::Tweens() == nullptr) return Deactivate();
  // Remembers which opening is being closed. Opened once, `shown_` is 1 and the animation keeps 1;
  // if InitDialog runs again before the slide ends, `shown_` is 2, the numbers differ and the
  // reopened dialog stays active.
  const unsigned closing = shown_;
  AnimationController::CloseAnimate(*MainPanel, AnimationStyle::LeftSlide, [this, closing] {
    if (shown_ == closing) Deactivate();
  });
}

void ChangePasswordDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnOk->OnClick.Subscribe([this] {
    PlayClick();
    Change();
  }));
  auto close = [this] {
    PlayClick();
    HideDialog();
  };
  handlers.push_back(BtnClose->OnClick.Subscribe(close));
  handlers.push_back(BtnOff->OnClick.Subscribe(close));
}

void ChangePasswordDialogController::Change() {
  const std::string& current = InputFieldCurrentPin->Value();
  const std::string& next = InputFieldNewPin->Value();
  const std::string& again = InputFieldReenterNewPin->Value();
  if (Trimmed(current).empty() || Trimmed(next).empty() || Trimmed(again).empty())
    return services_.Toast(shell::Tr("account.all_mandatory"));
  if (unicode::CharacterCount(next) != 6) return services_.Toast(shell::Tr("account.pin_six"));
  // Compares without surrounding spaces, so "246810" and "246810 " count as the same PIN.
  if (Trimmed(next) != Trimmed(again)) return services_.Toast(shell::Tr("account.pin_mismatch"));
  if (services_.rpc == nullptr) return services_.Toast(shell::Tr("account.no_server"));
  const auto profile = shell::PreferenceManager::GetUserProfile();
  records::ChangePinReqModel request;
  // A failed read, an empty profile and a profile without an id all end as an empty UserId; the
  // request is still sent.
  request.UserId = Trimmed(profile && *profile ? (*profile)->UserId.value_or("") : std::string());
  request.CurrentPin = Trimmed(current);
  request.NewPin = Trimmed(next);
  // The flag dies with the dialog. The callback holds it weakly and tests it before touching
  // `this`, since the answer may come later than the destructor.
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->ChangePassword(request, [this, alive](const records::ChangePinResModel&) {
    if (alive.expired()) return;
    // The PINs have done their work: they do not wait in the fields for the next opening.
    InputFieldCurrentPin->SetTextWithoutNotify("");
    InputFieldNewPin->SetTextWithoutNotify("");
    InputFieldReenterNewPin->SetTextWithoutNotify("");
    services_.Toast(shell::Tr("account.pin_changed"));
    HideDialog();
  });
}

}  // namespace ludo::account
