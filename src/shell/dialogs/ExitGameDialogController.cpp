/*
 * Asks whether to leave the game, opening and closing through the pop animation. Confirming runs
 * the quit callback and does not hide the dialog; cancelling closes it. Activation and
 * deactivation both happen in callbacks handed to the animation, so Show and Hide share a counter
 * that ties a close to its opening.
 */
#include "shell/dialogs/ExitGameDialogController.h"

#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {

ExitGameDialogController::ExitGameDialogController(engine::NodePtr root, engine::Node& parent,
                                                   std::function<void()> quit)
    : DialogBase(std::move(root), parent),
      BtnConfirm(Bind().Bind<engine::Button>("BtnConfirm")),
      BtnCancel(Bind().Bind<engine::Button>("BtnCancel")),
      MainPanel(Bind().Bind<engine::Image>("MainPanel")),
      quit_(std::move(quit)) {}

void ExitGameDialogController::Show() {
  ++shown_;
  AnimationController::OpenAnimate(*MainPanel, AnimationStyle::Pop, [this] { Activate(); });
}

void ExitGameDialogController::Hide() {
  if (!IsShown()) return;
  const unsigned closing = shown_;
  AnimationController::CloseAnimate(*MainPanel, AnimationStyle::Pop, [this, closing] {
    // If Hide notes 1 and Show then raises the count to 2, the older close no longer matches and
    // leaves the dialog open.
    if (shown_ == closing) Deactivate();
  });
}

void ExitGameDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnConfirm->OnClick.Subscribe([this] {
    PlayClick();
    if (quit_) quit_();
  }));
  handlers.push_back(BtnCancel->OnClick.Subscribe([this] {
    PlayClick();
    Hide();
  }));
}

}  // namespace ludo::shell
