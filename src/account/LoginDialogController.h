#pragma once
// The first screen of "_Login": a ten-digit mobile number and a PIN, remember-me for the
// automatic login at the next start, and the ways on to registration, PIN recovery and the
// support contact. Without internet it offers offline play as a guest.
#include <memory>

#include "account/AccountServices.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::account {

class RegistrationDialogController;
class ForgotPasswordDialogController;

class LoginDialogController : public shell::DialogBase {
 public:
  LoginDialogController(engine::NodePtr root, engine::Node& parent, const AccountServices& services);
  ~LoginDialogController() override;

  void InitDialog();
  void HideDialog();

  // The internet check of every button: passes with a connection; otherwise asks whether to play
  // offline and fails.
  bool CheckInternet();

  engine::Text* TxtAppVersion;
  engine::InputField* InputFieldMobileNo;
  engine::InputField* InputFieldPin;
  engine::Button* BtnLogin;
  engine::Button* BtnRegister;
  engine::Button* BtnForgotPin;
  engine::Button* BtnContactUs;
  engine::Button* BtnLanguage;
  engine::Toggle* ToggleRememberMe;
  engine::Text* TxtErrorMsg;
  RegistrationDialogController* RegistrationDialog = nullptr;
  ForgotPasswordDialogController* ForgotPasswordDialog = nullptr;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void Login();
  void LoggedIn(const records::LoginReqModel& request);
  void PlayOfflineAsGuest();
  void ContactUs();
  void SwitchLanguage();

  const AccountServices& services_;
  engine::Subscription on_hidden_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::account
