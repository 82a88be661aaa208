#pragma once
// The two-button question: confirm and cancel each run their own callback; the close button and
// a tap on the veil around the panel (BtnOff) just dismiss it.
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/DrawList.h"
#include "engine/Text.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::shell {

struct TextAlignment {
  engine::TextAlign horizontal = engine::TextAlign::Center;
  engine::TextVAlign vertical = engine::TextVAlign::Middle;
};

class ConfirmationDialogController : public DialogBase {
 public:
  ConfirmationDialogController(engine::NodePtr root, engine::Node& parent);

  void Show(const std::string& title, const std::string& message, const std::string& confirm_label,
            const std::string& cancel_label, std::function<void()> on_confirm, std::function<void()> on_cancel,
            TextAlignment alignment = {});
  void Hide();

  engine::Text* TxtTitle;
  engine::Text* TxtMessage;
  engine::Button* BtnConfirm;
  engine::Button* BtnCancel;
  engine::Button* BtnOff;
  engine::Button* BtnClose;
  engine::Node* MainPanel;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  // Click sound, hide, then the callback (which may open the dialog again).
  void Answer(std::function<void()> callback);

  engine::Text* confirm_label_;
  engine::Text* cancel_label_;
  std::function<void()> on_confirm_, on_cancel_;
};

}  // namespace ludo::shell
