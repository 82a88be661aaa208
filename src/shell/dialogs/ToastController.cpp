/*
 * Shows a message on a fresh copy of the template and animates that copy as one sequence: grow,
 * wait, fade, destroy. `toasts_` holds the copies this class still has to destroy, so a toast
 * leaves the list whenever it is destroyed, whether by its own last step or by the next toast.
 */
#include "shell/dialogs/ToastController.h"

#include "engine/Binder.h"
#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {

ToastController::ToastController(engine::Node& toast_template) : goToast(toast_template) {
  goToast.SetTemplate(true);
  engine::Binder(goToast).Bind<engine::Text>("TxtMessage");  // fail now, not at the first toast
}

ToastController::~ToastController() {
  for (engine::Node* toast : toasts_) {
    if (engine::Tweens* tweens = AnimationController::Tweens()) tweens->Kill(toast);
    toast->Destroy();
  }
}

void ToastController::ShowToast(const std::string& message, bool auto_hide) {
  // A replaced toast's animation goes with it: its last step would destroy the toast again.
  for (engine::Node* old : toasts_) {
    if (engine::Tweens* tweens = AnimationController::Tweens()) tweens->Kill(old);
    old->Destroy();
  }
  toasts_.clear();

  engine::Node* toast = engine::Node::Instantiate(goToast, *goToast.Parent());
  toast->SetActive(true);
  toasts_.push_back(toast);
  engine::Binder(*toast).Bind<engine::Text>("TxtMessage")->SetText(message);
  toast->SetOpacity(1);
  toast->SetScale(kStartScale);

  engine::Tweens* tweens = AnimationController::Tweens();
  // Without tweens the toast appears at full size and stays until the next one, whatever
  // `auto_hide` says.
  if (tweens == nullptr) {
    toast->SetScale(1);
    return;
  }
  auto sequence = tweens->NewSequence();
  // Ties the steps to the toast, so that Kill(toast) ends them all.
  sequence->SetTarget(toast);
  sequence->Append(tweens->Scale(*toast, 1.0f, kGrow).SetEase(engine::Ease::OutBounce));
  if (auto_hide) {
    sequence->AppendInterval(kShown);
    sequence->Append(tweens->Fade(*toast, 0.0f, kFade));
    // Runs 0.35 + 3.0 + 0.35 = 3.7 s after the start. The pointer must leave the list, or the next
    // ShowToast would destroy the node again.
    sequence->AppendCallback([this, toast] {
      std::erase(toasts_, toast);
      toast->Destroy();
    });
  }
}

std::string ToastController::CurrentMessage() const {
  if (toasts_.empty()) return "";
  return engine::Binder(*toasts_.back()).Bind<engine::Text>("TxtMessage")->Value();
}

}  // namespace ludo::shell
