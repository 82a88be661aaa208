#pragma once
// Registration over the login screen: a name, a ten-digit mobile number and a PIN ask for a
// one-time code ("getotp"), which the OTP screen takes to finish; or a Google account registers
// at once. The name is cleaned of words no display name may hold while it is typed.
#include <memory>
#include <string>

#include "account/AccountServices.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::account {

class LoginDialogController;
class OtpVerificationDialogController;

// The name as the field keeps it: leading white space and every blocked word removed, in order.
// Trailing white space stays while typing, so a second word can be started.
std::string FilterName(const std::string& typed);

// "SignUp to get Rs. {0} free", or nothing without a bonus.
std::string PromotionText(int bonus);

class RegistrationDialogController : public shell::DialogBase {
 public:
  RegistrationDialogController(engine::NodePtr root, engine::Node& parent, const AccountServices& services);
  ~RegistrationDialogController() override;

  void InitDialog();
  void HideDialog();

  engine::Text* TxtPromotionTxt;
  engine::Text* TxtAppVersion;
  engine::Button* BtnBack;
  engine::InputField* InputFieldUsername;
  engine::InputField* InputFieldMobileNo;
  engine::InputField* InputFieldPin;
  engine::Button* BtnGetOtp;
  engine::Button* BtnGoogleLogin;
  engine::Button* BtnLoginNow;
  engine::Toggle* ToggleUserAgreement;
  engine::Button* BtnPrivacyPolicy;
  engine::Button* BtnUserAgreement;
  engine::Text* TxtErrorMsg;
  LoginDialogController* LoginDialog = nullptr;
  OtpVerificationDialogController* OtpVerificationDialog = nullptr;
  records::RegisterReqModel registerReqModel;  // the Google path's request

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void GetOtp();
  void RegisterWithGoogle();
  void Clear();

  const AccountServices& services_;
  records::ContactModel contact_;
  engine::Node* google_group_ = nullptr;  // the Google button with its "or" line
  engine::Subscription on_hidden_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::account
