#pragma once
// The code that confirms a withdrawal: the server sent it to the player's mobile number; typing
// it sends the request. The code may be asked for again once a 60-second countdown has run out.
#include <memory>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "lobby/settings/SettingsDialog.h"
#include "records/WalletRecords.h"
#include "wallet/WalletServices.h"

namespace ludo::wallet {

class WithdrawOtpController : public lobby::settings::SettingsDialog {
 public:
  static constexpr const char* kLayout = "withdraw/WithdrawOtpDialog";
  static constexpr int kResendSeconds = 60;

  WithdrawOtpController(engine::NodePtr root, engine::Node& parent, WalletServices services);
  ~WithdrawOtpController() override;

  void InitDialog() override {}
  // Keeps the request built on the withdrawal screen and where the code went, and opens.
  void InitDialog(const records::WithdrawAmountReqModel& request, const std::string& mobile);
  void HideDialog() { SettingsDialog::HideDialog(); }

  int SecondsLeft() const { return seconds_left_; }
  const records::WithdrawAmountReqModel& Request() const { return request_; }

  engine::Button* BtnBack;
  engine::Text* TxtMobileNumber;
  engine::InputField* InputFieldOtp;
  engine::Button* BtnVerify;
  engine::Button* BtnResend;
  engine::Text* TxtTimer;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void StartCountdown();
  void StopCountdown();
  void Tick();
  void Verify();
  void Resend();

  WalletServices services_;
  records::WithdrawAmountReqModel request_;
  int seconds_left_ = 0;
  engine::Subscription on_hidden_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::wallet
