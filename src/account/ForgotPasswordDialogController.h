#pragma once
// PIN recovery from the login screen: the registered mobile number asks the server for a reset
// code ("retrievepin"); the screen closes at once and the server's answer shows as a toast over
// the login screen.
#include "account/AccountServices.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::account {

class ForgotPasswordDialogController : public shell::DialogBase {
 public:
  ForgotPasswordDialogController(engine::NodePtr root, engine::Node& parent, const AccountServices& services);
  ~ForgotPasswordDialogController() override;

  void InitDialog();
  void HideDialog();

  engine::Text* TxtAppVersion;
  engine::Button* BtnBack;
  engine::Button* BtnSend;
  engine::InputField* InputFieldMobileNo;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void Send();

  const AccountServices& services_;
  engine::Subscription on_hidden_;
};

}  // namespace ludo::account
