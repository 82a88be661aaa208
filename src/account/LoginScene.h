#pragma once
// The "_Login" scene: the login screen over the brand background, with the registration, OTP and
// PIN recovery screens it leads to, all loaded from assets/layouts/account/.
#include <memory>

#include "account/AccountServices.h"
#include "account/ForgotPasswordDialogController.h"
#include "account/LoginDialogController.h"
#include "account/OtpVerificationDialogController.h"
#include "account/RegistrationDialogController.h"
#include "engine/InputRouter.h"
#include "engine/LayoutLoader.h"
#include "engine/SceneManager.h"

namespace ludo::account {

class LoginScene {
 public:
  // Throws when a layout or one of its parts is missing (a broken build never starts without them).
  // With `input`, the back key closes the screen on top (the OTP screen, registration, PIN
  // recovery) before it may ask to leave the game.
  LoginScene(engine::Scene& scene, const engine::LayoutLoader& layouts, AccountServices services,
             engine::InputRouter* input = nullptr);
  ~LoginScene();

  AccountServices& Services() { return services_; }
  LoginDialogController& Login() { return *login_; }
  RegistrationDialogController& Registration() { return *registration_; }
  OtpVerificationDialogController& Otp() { return *otp_; }
  ForgotPasswordDialogController& ForgotPin() { return *forgot_; }

  // The scene that is shown now, if it is this one.
  static LoginScene* Current();

 private:
  bool OnBack();

  AccountServices services_;
  std::unique_ptr<LoginDialogController> login_;
  std::unique_ptr<RegistrationDialogController> registration_;
  std::unique_ptr<OtpVerificationDialogController> otp_;
  std::unique_ptr<ForgotPasswordDialogController> forgot_;
  engine::InputRouter* input_;
  engine::HandlerId back_handler_ = 0;
};

// Loads an account layout ("account/<name>"); throws with the file's name when it cannot.
engine::NodePtr LoadAccountLayout(const engine::LayoutLoader& layouts, const std::string& name);

}  // namespace ludo::account
