/*
 * Asks a question with two labelled answers and runs the callback of the one chosen. Show replaces
 * both callbacks and all texts before it activates the root, which makes DialogBase attach the
 * click handlers. All four buttons go through Answer; the two that only dismiss pass it a null
 * callback.
 */
#include "shell/dialogs/ConfirmationDialogController.h"

#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {

// Both labels are named "TxtLabel", so each is looked up inside its own button instead of from the
// root. The buttons must therefore be declared before the labels in the class, as members are
// initialised in that order.
ConfirmationDialogController::ConfirmationDialogController(engine::NodePtr root, engine::Node& parent)
    : DialogBase(std::move(root), parent),
      TxtTitle(Bind().Bind<engine::Text>("TxtTitle")),
      TxtMessage(Bind().Bind<engine::Text>("TxtMessage")),
      BtnConfirm(Bind().Bind<engine::Button>("BtnConfirm")),
      BtnCancel(Bind().Bind<engine::Button>("BtnCancel")),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      MainPanel(Bind().Bind<engine::Node>("MainPanel")),
      confirm_label_(engine::Binder(*BtnConfirm).Bind<engine::Text>("TxtLabel")),
      cancel_label_(engine::Binder(*BtnCancel).Bind<engine::Text>("TxtLabel")) {}

void ConfirmationDialogController::Show(const std::string& title, const std::string& message,
                                        const std::string& confirm_label, const std::string& cancel_label,
                                        std::function<void()> on_confirm, std::function<void()> on_cancel,
                                        TextAlignment alignment) {
  on_confirm_ = std::move(on_confirm);
  on_cancel_ = std::move(on_cancel);
  TxtTitle->SetText(title);
  TxtMessage->SetText(message);
  TxtMessage->SetAlign(alignment.horizontal, alignment.vertical);
  confirm_label_->SetText(confirm_label);
  cancel_label_->SetText(cancel_label);
  Activate();
  AnimationController::PopDialog(*MainPanel);
}

void ConfirmationDialogController::Hide() { Deactivate(); }

// The callback is a copy of the stored one, so it stays intact if it calls Show, which overwrites
// the members. Hiding comes first; otherwise a dialog reopened by the callback would be hidden
// again at once.
void ConfirmationDialogController::Answer(std::function<void()> callback) {
  PlayClick();
  Hide();
  if (callback) callback();
}

void ConfirmationDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnConfirm->OnClick.Subscribe([this] { Answer(on_confirm_); }));
  handlers.push_back(BtnCancel->OnClick.Subscribe([this] { Answer(on_cancel_); }));
  handlers.push_back(BtnOff->OnClick.Subscribe([this] { Answer(nullptr); }));
  handlers.push_back(BtnClose->OnClick.Subscribe([this] { Answer(nullptr); }));
}

}  // namespace ludo::shell
