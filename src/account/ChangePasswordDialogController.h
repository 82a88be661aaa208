#pragma once
// Changing the PIN (opened from the settings): the current PIN and a new six-digit PIN twice
// ("pinchange"). The procedure layer updates stored credentials; this screen confirms and closes.
// A mandatory change cannot be dismissed: no close button, the veil does not close it.
#include <memory>

#include "account/AccountServices.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::account {

class ChangePasswordDialogController : public shell::DialogBase {
 public:
  static constexpr const char* kLayout = "account/ChangePasswordDialog";

  ChangePasswordDialogController(engine::NodePtr root, engine::Node& parent, const AccountServices& services);
  ~ChangePasswordDialogController() override;

  void InitDialog(bool IsMandatory);
  void HideDialog();

  engine::InputField* InputFieldCurrentPin;
  engine::InputField* InputFieldNewPin;
  engine::InputField* InputFieldReenterNewPin;
  engine::Button* BtnOk;
  engine::Button* BtnClose;
  engine::Button* BtnOff;
  engine::Node* MainPanel;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void Change();

  const AccountServices& services_;
  unsigned shown_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::account
