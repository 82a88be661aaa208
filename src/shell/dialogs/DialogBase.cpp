#include "shell/dialogs/DialogBase.h"

#include "shell/audio/AudioManager.h"

namespace ludo::shell {

DialogBase::DialogBase(engine::NodePtr root, engine::Node& parent) : root_(std::move(root)) {
  root_->SetActive(false);
  parent.AddChild(root_);
  on_enable_ = root_->OnEnable.Subscribe([this] {
    handlers_.clear();
    AttachHandlers(handlers_);
  });
  on_disable_ = root_->OnDisable.Subscribe([this] { handlers_.clear(); });
}

DialogBase::~DialogBase() {
  // Detached from a parent already switched off (a scene being unloaded) the root counts as shown
  // again: no handler may be attached by a dialog that is going away.
  on_enable_.Reset();
  on_disable_.Reset();
  handlers_.clear();
  // Detached from a scene that is unloading, the tree counts as shown again: nothing may attach
  // handlers of a dialog that is half destroyed.
  on_enable_.Reset();
  on_disable_.Reset();
  root_->Detach();
}

void DialogBase::PlayClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->Play(AUDIO::BUTTON_CLICK);
}

void DialogBase::Activate() {
  root_->SetActive(true);
  root_->SetAsLastSibling();
}

}  // namespace ludo::shell
