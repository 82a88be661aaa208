#pragma once
// The one-button information dialog: a title, a message, an optional icon ("network_icon",
// "oops_icon", "disconnect_icon") and an action button whose label each caller chooses.
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::shell {

class InfoDialogController : public DialogBase {
 public:
  InfoDialogController(engine::NodePtr root, engine::Node& parent);

  // Opens with the pop animation. An empty `icon` hides the icon area and lets the message use it.
  void Show(const std::string& title, const std::string& message, const std::string& button_label,
            std::function<void()> on_action, const std::string& icon = "");
  // Closes with the pop animation, then deactivates.
  void Hide();

  engine::Button* BtnAction;
  engine::Text* TxtTitle;
  engine::Text* TxtMessage;
  engine::Image* ImgIcon;
  engine::Image* MainPanel;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  engine::Text* label_;
  std::function<void()> on_action_;
  engine::Vec2 message_position_, message_size_;
  // Counts Show calls, so a close animation that ends after a newer Show leaves it open.
  unsigned shown_ = 0;
};

}  // namespace ludo::shell
