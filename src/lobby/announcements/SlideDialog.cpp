#include "lobby/announcements/SlideDialog.h"

#include <stdexcept>

#include "art/lobby/info/InfoArt.h"
#include "engine/LayoutLoader.h"
#include "platform/AppExtensions.h"
#include "shell/dialogs/AnimationController.h"

namespace ludo::lobby::announcements {

using shell::AnimationController;
using shell::AnimationStyle;

engine::NodePtr LoadInfoLayout(app::AppContext& app, const std::string& path) {
  if (app.layouts == nullptr) throw std::logic_error("the lobby's screens need layouts");
  art::lobby::info::RegisterInfoArt();
  auto root = app.layouts->Load(path);
  if (!root) throw std::runtime_error("cannot load layout " + path + ": " + root.error().message);
  return std::move(root.value());
}

SlideDialog::SlideDialog(engine::NodePtr root, engine::Node& parent, InfoServices services, AnimationStyle style)
    : DialogBase(std::move(root), parent),
      MainPanel(Bind().Bind<engine::Node>("MainPanel")),
      services_(std::move(services)),
      style_(style) {
  on_disable_ = Root().OnDisable.Subscribe([this] {
    if (back_pushed_ && services_.input != nullptr) services_.input->RemoveBackHandler(back_);
    back_pushed_ = false;
  });
}

SlideDialog::~SlideDialog() {
  on_disable_.Reset();
  if (back_pushed_ && services_.input != nullptr) services_.input->RemoveBackHandler(back_);
}

void SlideDialog::Open() {
  ++shown_;
  Root().SetInteractable(true);
  Activate();
  if (!back_pushed_ && services_.input != nullptr) {
    back_ = services_.input->PushBackHandler([this] {
      PlayClick();
      HideDialog();
      return true;
    });
    back_pushed_ = true;
  }
  if (AnimationController::Tweens() != nullptr) AnimationController::OpenAnimate(*MainPanel, style_);
}

void SlideDialog::HideDialog() {
  if (!IsShown()) return;
  if (AnimationController::Tweens() == nullptr) return Deactivate();
  const unsigned closing = shown_;
  // A closing screen takes no more taps (its handlers go when it is deactivated).
  Root().SetInteractable(false);
  AnimationController::CloseAnimate(*MainPanel, style_, [this, closing] {
    Root().SetInteractable(true);
    if (shown_ == closing) Deactivate();
  });
}

}  // namespace ludo::lobby::announcements
