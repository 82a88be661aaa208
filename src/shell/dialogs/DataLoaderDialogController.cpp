/*
 * Covers the screen with a turning spinner, whose rotation Show starts and Hide kills.
 */
#include "shell/dialogs/DataLoaderDialogController.h"

#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {

DataLoaderDialogController::DataLoaderDialogController(engine::NodePtr root, engine::Node& parent)
    : DialogBase(std::move(root), parent), Spinner(Bind().Bind<engine::Node>("Spinner")) {}

void DataLoaderDialogController::Show() {
  Activate();
  // A second Show during the rotation keeps the running tween, so the spinner does not jump back
  // to 0. Without tweens the overlay still appears, with a still spinner.
  if (engine::Tweens* tweens = AnimationController::Tweens(); tweens && !tweens->IsTweening(Spinner)) {
    Spinner->SetRotation(0);
    tweens->Rotate(*Spinner, 360, 1.2).SetEase(engine::Ease::Linear).SetLoops(-1);
  }
}

void DataLoaderDialogController::Hide() {
  if (!Root().ActiveSelf()) return;
  if (engine::Tweens* tweens = AnimationController::Tweens()) tweens->Kill(Spinner);
  Deactivate();
}

}  // namespace ludo::shell
