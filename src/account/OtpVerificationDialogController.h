#pragma once
// The one-time code that finishes a registration by mobile number: four digits typed from the
// message the server sent, a resend that opens after a 60-second countdown, and sign-up.
#include <memory>

#include "account/AccountServices.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Scheduler.h"
#include "engine/Text.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::account {

class OtpVerificationDialogController : public shell::DialogBase {
 public:
  static constexpr int kResendSeconds = 60;

  OtpVerificationDialogController(engine::NodePtr root, engine::Node& parent, const AccountServices& services);
  ~OtpVerificationDialogController() override;

  // `pending` holds the number, the masked name and the PIN typed on the registration form.
  void InitDialog(const records::RegisterReqModel& pending);
  void HideDialog();

  // Seconds left before the code may be sent again (0: the resend button is open).
  int SecondsLeft() const { return seconds_left_; }

  engine::Button* BtnBack;
  engine::InputField* InputFieldOtp;
  engine::Text* TxtErrorMsg;
  engine::Button* BtnSignup;
  engine::Button* BtnResendOtp;
  records::RegisterReqModel registerReqModel;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void StartCountdown();
  void StopCountdown();
  void Tick();
  void Resend();
  void SignUp();

  const AccountServices& services_;
  engine::Text* resend_label_;
  int seconds_left_ = 0;
  float press_scale_;  // the resend button's press animation, off while it waits
  engine::Subscription on_hidden_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::account
