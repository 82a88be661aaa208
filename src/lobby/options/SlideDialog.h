#pragma once
// What the settings, rules, details and profile screens share: a dialog that slides in from the
// left and out again, closed by the phone's back key while it is shown (unless it says otherwise),
// and that takes no taps while it slides out.
#include <memory>
#include <string>

#include "engine/InputRouter.h"
#include "engine/LayoutLoader.h"
#include "lobby/LobbyDialogs.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::lobby::options {

class SlideDialog : public shell::DialogBase, public LobbyDialog {
 public:
  SlideDialog(engine::NodePtr root, engine::Node& parent, engine::InputRouter* input);
  ~SlideDialog() override;

  bool IsShown() const override { return DialogBase::IsShown(); }
  // Slides out and deactivates at the end; a newer opening meanwhile keeps the dialog up.
  void HideDialog();

  engine::Node* MainPanel;

 protected:
  // Brings the dialog in front and slides it in; its handlers attach as it becomes visible.
  void Open();
  // The back key while the dialog is shown: as its close button.
  virtual void OnBack() {
    PlayClick();
    HideDialog();
  }
  // Called once the dialog has gone (after the slide-out, or at once without animation).
  virtual void Closed() {}

 private:
  engine::InputRouter* input_;
  unsigned shown_ = 0;
  engine::HandlerId back_ = 0;
  bool back_pushed_ = false;
  engine::Subscription on_disable_;
  // The slide-out's end may come after the dialog is gone (its scene unloaded meanwhile).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Reads a screen's layout ("lobby/options/Settings"); a missing or broken file stops the screen loudly.
engine::NodePtr LoadScreenLayout(const engine::LayoutLoader* layouts, const std::string& path);

}  // namespace ludo::lobby::options
