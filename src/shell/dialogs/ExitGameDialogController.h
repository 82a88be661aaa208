#pragma once
// "Leave the game?": opened by the device's back key outside the game scene.
#include <functional>

#include "engine/Button.h"
#include "engine/Image.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::shell {

class ExitGameDialogController : public DialogBase {
 public:
  // `quit` ends the application.
  ExitGameDialogController(engine::NodePtr root, engine::Node& parent, std::function<void()> quit);

  // Opens with the pop animation, in front of the other dialogs.
  void Show();
  // Closes with the pop animation, then deactivates.
  void Hide();

  engine::Button* BtnConfirm;
  engine::Button* BtnCancel;
  engine::Image* MainPanel;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  std::function<void()> quit_;
  unsigned shown_ = 0;
};

}  // namespace ludo::shell
