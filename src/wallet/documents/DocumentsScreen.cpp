#include "wallet/documents/DocumentsScreen.h"

#include <stdexcept>

#include "shell/dialogs/AnimationController.h"

namespace ludo::wallet {

using shell::AnimationController;

engine::NodePtr LoadDocumentsLayout(const engine::LayoutLoader& layouts, const std::string& name) {
  auto root = layouts.Load("wallet/" + name);
  if (!root) throw std::runtime_error("cannot load layout wallet/" + name + ": " + root.error().message);
  return std::move(root.value());
}

DocumentsScreen::DocumentsScreen(engine::NodePtr root, engine::Node& parent, DocumentsServices services,
                                 records::AnimationStyle style)
    : DialogBase(std::move(root), parent),
      MainPanel(Bind().Bind<engine::Node>("MainPanel")),
      services_(std::move(services)),
      style_(style) {
  on_disable_ = Root().OnDisable.Subscribe([this] {
    if (back_pushed_ && services_.input != nullptr) services_.input->RemoveBackHandler(back_);
    back_pushed_ = false;
    OnHidden();
  });
}

DocumentsScreen::~DocumentsScreen() {
  on_disable_.Reset();
  if (back_pushed_ && services_.input != nullptr) services_.input->RemoveBackHandler(back_);
}

void DocumentsScreen::Open() {
  ++shown_;
  Root().SetInteractable(true);
  Activate();
  if (!back_pushed_ && services_.input != nullptr) {
    back_ = services_.input->PushBackHandler([this] {
      OnBack();
      return true;
    });
    back_pushed_ = true;
  }
  if (AnimationController::Tweens() != nullptr) AnimationController::OpenAnimate(*MainPanel, style_);
}

void DocumentsScreen::HideDialog() {
  if (!IsShown()) return;
  if (AnimationController::Tweens() == nullptr) return Deactivate();
  // A closing screen takes no more taps (its handlers go when it is deactivated).
  const unsigned closing = shown_;
  Root().SetInteractable(false);
  AnimationController::CloseAnimate(*MainPanel, style_, [this, closing] {
    Root().SetInteractable(true);
    if (shown_ == closing) Deactivate();
  });
}

}  // namespace ludo::wallet
