#pragma once
// The chat dialog of the table: quick phrases (the text inside each button is the phrase), a
// field for a typed message, Send, and two ways to close (the cross and the veil around the
// panel). A message goes out with its digits starred; one of blanks only is not sent and the
// dialog stays open.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "shell/dialogs/DialogBase.h"
#include "shell/dialogs/PopDialog.h"
#include "table/TableContext.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

inline constexpr const char* kChatDialogLayout = "game/ChatDialog";

class ChatDialogController : public shell::DialogBase {
 public:
  ChatDialogController(engine::Node& parent, table::TableContext& context, const engine::LayoutLoader* layouts);

  // Keeps the callback, shows the dialog and empties the field.
  void InitDialog(std::function<void(const std::string&)> OnClickSend);
  void SetActive(bool active);
  // Hands `message` to the callback, empties the field and hides the dialog.
  void OnSendMessage(const std::string& message);

  engine::InputField& inputChat() const { return *inputChat_; }
  const std::vector<engine::Button*>& chatItems() const { return chatItems_; }
  engine::Button& BtnSend() const { return *btnSend_; }

 private:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;
  void Send(const std::string& text);

  table::TableContext& context_;
  std::vector<engine::Button*> chatItems_;
  engine::InputField* inputChat_;
  engine::Button* btnSend_;
  engine::Button* btnClose_;
  engine::Button* btnOff_;
  std::function<void(const std::string&)> onClickSend_;
  std::unique_ptr<shell::PopDialog> pop_;
};

}  // namespace ludo::ingame
