/*
 * Runs the life of a lobby screen: opening activates it, takes the back key and animates the panel
 * in; closing blocks taps, animates out and deactivates. Cleanup hangs on the root's OnDisable
 * event, so the back handler is released however the screen is disabled. The counter shown_ lets
 * the end of a closing animation tell whether the screen was opened again in the meantime.
 */
#include "lobby/LobbyScreen.h"

#include <stdexcept>

#include "shell/dialogs/AnimationController.h"

namespace ludo::lobby {

using shell::AnimationController;

// A null loader is a programming mistake and throws logic_error; a layout that fails to load
// throws runtime_error with the loader's message.
engine::NodePtr LoadScreenLayout(const engine::LayoutLoader* layouts, const std::string& path) {
  if (layouts == nullptr) throw std::logic_error("the screen " + path + " needs layouts");
  auto root = layouts->Load(path);
  if (!root) throw std::runtime_error("cannot load layout " + path + ": " + root.error().message);
  return std::move(root.value());
}

LobbyScreen::LobbyScreen(engine::NodePtr root, engine::Node& parent, engine::InputRouter* input,
                         records::AnimationStyle style)
    : DialogBase(std::move(root), parent), MainPanel(Bind().Bind<engine::Node>("MainPanel")), input_(input), style_(style) {
  on_disable_ = Root().OnDisable.Subscribe([this] {
    if (back_pushed_ && input_ != nullptr) input_->RemoveBackHandler(back_);
    // Cleared before Closed() runs, so an override that opens the screen again gets a new back
    // handler.
    back_pushed_ = false;
    Closed();
  });
}

LobbyScreen::~LobbyScreen() {
  *alive_ = false;
  // Detached first, so disabling the root during teardown cannot call back into a half-destroyed
  // screen; the back handler must then be removed here.
  on_disable_.Reset();
  if (back_pushed_ && input_ != nullptr) input_->RemoveBackHandler(back_);
}

void LobbyScreen::Open() {
  ++shown_;
  // Undoes the tap block left by a closing animation that is still running.
  Root().SetInteractable(true);
  Activate();
  // Opening a screen that is already up keeps its one back handler.
  if (!back_pushed_ && input_ != nullptr) {
    back_ = input_->PushBackHandler([this] {
      OnBack();
      return true;
    });
    back_pushed_ = true;
  }
  if (AnimationController::Tweens() != nullptr) AnimationController::OpenAnimate(*MainPanel, style_);
}

void LobbyScreen::HideDialog() {
  if (!IsShown()) return;
  if (AnimationController::Tweens() == nullptr) return Deactivate();
  // A closing screen takes no more taps (its handlers go when it is deactivated).
  const unsigned closing = shown_;
  Root().SetInteractable(false);
  std::weak_ptr<bool> alive = alive_;
  AnimationController::CloseAnimate(*MainPanel, style_, [this, closing, alive] {
    if (alive.expired()) return;
    Root().SetInteractable(true);
    // If the screen was closed at count 1 and opened again, shown_ is 2 and this old animation
    // must not deactivate it.
    if (shown_ == closing) Deactivate();
  });
}

}  // namespace ludo::lobby
