#include "lobby/settings/SettingsDialog.h"

#include <stdexcept>

#include "base/Log.h"
#include "engine/LayoutLoader.h"
#include "shell/dialogs/AnimationController.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::settings {

using shell::AnimationController;
using shell::AnimationStyle;

engine::NodePtr LoadSettingsLayout(const engine::LayoutLoader& layouts, const std::string& name) {
  auto root = layouts.Load("lobby/settings/" + name);
  if (!root) throw std::runtime_error("cannot load layout lobby/settings/" + name + ": " + root.error().message);
  return std::move(root.value());
}

SettingsDialog::SettingsDialog(engine::NodePtr root, engine::Node& parent, SettingsServices services)
    : DialogBase(std::move(root), parent),
      MainPanel(Bind().Bind<engine::Node>("MainPanel")),
      services_(std::move(services)) {
  on_disable_ = Root().OnDisable.Subscribe([this] {
    if (back_pushed_ && services_.input != nullptr) services_.input->RemoveBackHandler(back_);
    back_pushed_ = false;
  });
}

SettingsDialog::~SettingsDialog() {
  on_disable_.Reset();
  if (back_pushed_ && services_.input != nullptr) services_.input->RemoveBackHandler(back_);
}

void SettingsDialog::Open() {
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

void SettingsDialog::HideDialog() {
  if (!IsShown()) return;
  // A closing screen takes no more taps (its handlers go when it is deactivated).
  if (AnimationController::Tweens() == nullptr) return Deactivate();
  const unsigned closing = shown_;
  Root().SetInteractable(false);
  AnimationController::CloseAnimate(*MainPanel, style_, [this, closing] {
    Root().SetInteractable(true);
    if (shown_ == closing) Deactivate();
  });
}

void SettingsDialog::AttachColourToggles(std::vector<engine::Subscription>& handlers, records::PinColor& color,
                                         engine::Toggle* red, engine::Toggle* green, engine::Toggle* blue,
                                         engine::Toggle* yellow) {
  auto colour = [&color](engine::Toggle* toggle, records::PinColor value) {
    return toggle->OnValueChanged.Subscribe([&color, value](bool on) {
      PlayClick();
      if (on) color = value;
    });
  };
  handlers.push_back(colour(red, records::PinColor::red));
  handlers.push_back(colour(green, records::PinColor::green));
  handlers.push_back(colour(blue, records::PinColor::blue));
  handlers.push_back(colour(yellow, records::PinColor::yellow));
}

records::PinColor SettingsDialog::ShownColour(engine::Toggle* red, engine::Toggle* green, engine::Toggle* blue,
                                              records::PinColor otherwise) {
  if (red->IsOn()) return records::PinColor::red;
  if (green->IsOn()) return records::PinColor::green;
  if (blue->IsOn()) return records::PinColor::blue;
  return otherwise;
}

void SettingsDialog::Launch(const LocalGame& game, const char* what) const {
  if (auto started = StartLocalGame(game, Services()); !started) {
    log::Error("{}: not stored: {}", what, started.error().message);
    Services().Toast(shell::Tr("settings.not_stored"));
  }
}

}  // namespace ludo::lobby::settings
