/*
 * Each time the node is enabled, it plays the pop and, if a sizing callback was given, holds
 * sizing off until a delayed tween restores it.
 */
#include "shell/dialogs/PopDialog.h"

#include "shell/dialogs/AnimationController.h"

namespace ludo::shell {

PopDialog::PopDialog(engine::Node& dialog, std::function<void(bool on)> set_content_sizing)
    : dialog_(dialog), set_content_sizing_(std::move(set_content_sizing)) {
  on_enable_ = dialog_.OnEnable.Subscribe([this] { Shown(); });
}

PopDialog::~PopDialog() { *alive_ = false; }

void PopDialog::Shown() {
  AnimationController::PopDialog(dialog_);
  if (!set_content_sizing_) return;
  set_content_sizing_(false);
  engine::Tweens* tweens = AnimationController::Tweens();
  if (tweens == nullptr) {
    set_content_sizing_(true);
    return;
  }
  // The delay can outlast this object, so `this` is touched only while the flag is still true.
  std::weak_ptr<bool> alive = alive_;
  tweens->Delay(kResumeSizing).OnComplete([this, alive] {
    if (auto still = alive.lock(); still && *still) set_content_sizing_(true);
  });
}

}  // namespace ludo::shell
