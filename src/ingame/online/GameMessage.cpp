/*
 * Shows passing messages as copies of a hidden-away template and a standing message in its own
 * panel. Delayed hiding runs through named scheduler calls, so each new message first cancels the
 * pending call of the old one. A passing message also hides the standing one, but not the other
 * way round.
 */
#include "ingame/online/GameMessage.h"

#include "engine/Binder.h"
#include "ingame/InGameLayouts.h"

namespace ludo::ingame {

GameMessage::GameMessage(engine::Node& parent, table::TableContext& context, const engine::LayoutLoader* layouts)
    : context_(context) {
  root_ = &AddLayout(parent, kGameMessageLayout, layouts);
  const engine::Binder bind(*root_);
  toast_ = &bind.BindTemplate<engine::Image>("Toast");
  bind.Bind<engine::Text>("Toast/TxtMessage");
  panel_ = bind.Bind<engine::Image>("GameWaitingToastPanel");
  txtWaiting_ = bind.Bind<engine::Text>("GameWaitingToastPanel/TxtWaitingMessage");
  panel_->SetActive(false);
}

GameMessage::~GameMessage() { context_.scheduler.CancelInvokes(this); }

void GameMessage::ShowToast(const std::string& message, bool autoHide) {
  HideGameWaitingToast();
  RemoveToast();
  auto* copy = static_cast<engine::Image*>(engine::Node::Instantiate(*toast_, *toast_->Parent()));
  copy->SetName("ToastCopy");
  copy->FindAs<engine::Text>("TxtMessage")->SetText(message);
  copy->SetOpacity(0);
  context_.tweens.Fade(*copy, 1, kFade);
  current_ = copy;
  if (autoHide) {
    // The copy stops being the current toast as its fade-out begins, so CurrentToast gives null
    // while it is still faintly visible.
    context_.scheduler.Invoke(this, "HideToast", kShowSeconds, [this, copy] {
      if (current_ != copy) return;
      current_ = nullptr;
      context_.tweens.Fade(*copy, 0, kFade).OnComplete([copy] { copy->Destroy(); });
    });
  }
}

// Finds the copies by name, since one fading out is no longer held in current_. Its tween is
// killed before the node is destroyed, so no fade runs on a node that is gone.
void GameMessage::RemoveToast() {
  context_.scheduler.CancelInvoke(this, "HideToast");
  current_ = nullptr;
  // Every copy still on screen goes, the one fading out included.
  for (const auto& child : toast_->Parent()->Children()) {
    if (child.get() == toast_ || child->IsDestroyed() || child->Name() != "ToastCopy") continue;
    context_.tweens.Kill(child.get());
    child->Destroy();
  }
}

std::string GameMessage::CurrentToastText() const {
  if (current_ == nullptr) return "";
  return current_->FindAs<engine::Text>("TxtMessage")->Value();
}

// A timer left from an earlier standing message is cancelled first, or it would hide this one too
// soon.
void GameMessage::ShowGameWaitingToast(const std::string& message, int waitSeconds) {
  context_.scheduler.CancelInvoke(this, "HideWaiting");
  txtWaiting_->SetText(message);
  panel_->SetActive(true);
  if (waitSeconds > 0)
    context_.scheduler.Invoke(this, "HideWaiting", waitSeconds, [this] { HideGameWaitingToast(); });
}

void GameMessage::HideGameWaitingToast() {
  context_.scheduler.CancelInvoke(this, "HideWaiting");
  panel_->SetActive(false);
}

}  // namespace ludo::ingame
