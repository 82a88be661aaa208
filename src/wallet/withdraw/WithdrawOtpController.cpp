/*
 * Keeps a finished withdrawal request while the player types the code, then sends a copy of it
 * with the code filled in. Opening the screen stores the request and starts a one-second timer;
 * its count drives the timer text and decides whether a resend is allowed. The reply to the
 * request is handled by the EventWithdrawAmount subscription, not in Verify, and that handler
 * closes the screen and refreshes the profile. Hiding or destroying the screen cancels the timer.
 */
#include "wallet/withdraw/WithdrawOtpController.h"

#include "base/Strings.h"
#include "engine/Binder.h"
#include "engine/DrawList.h"
#include "engine/Scheduler.h"
#include "network/RpcController.h"
#include "shell/localization/Tr.h"

namespace ludo::wallet {
namespace {

constexpr const char* kCountdownTimer = "WithdrawResendCountdown";

// The resend label shows whether it can be pressed yet.
void ShowResendOpen(engine::Button& resend, bool open) {
  resend.SetInteractable(open);
  if (auto* label = engine::Binder(resend).TryBind<engine::Text>("TxtLabel"))
    label->SetColor(engine::Color::FromHex(open ? "#FFE500" : "#FFFFFF60"));
}

}  // namespace

WithdrawOtpController::WithdrawOtpController(engine::NodePtr root, engine::Node& parent, WalletServices services)
    : SettingsDialog(std::move(root), parent, services),
      BtnBack(Bind().Bind<engine::Button>("BtnBack")),
      TxtMobileNumber(Bind().Bind<engine::Text>("TxtMobileNumber")),
      InputFieldOtp(Bind().Bind<engine::InputField>("InputFieldOtp")),
      BtnVerify(Bind().Bind<engine::Button>("BtnVerify")),
      BtnResend(Bind().Bind<engine::Button>("BtnResend")),
      TxtTimer(Bind().Bind<engine::Text>("TxtTimer")),
      services_(std::move(services)) {
  // The countdown runs only while the screen is shown.
  on_hidden_ = Root().OnDisable.Subscribe([this] { StopCountdown(); });
}

WithdrawOtpController::~WithdrawOtpController() {
  // Both the hide handler and the timer callback capture this, so both are dropped here, before
  // the members they use are destroyed.
  on_hidden_.Reset();
  StopCountdown();
}

void WithdrawOtpController::InitDialog(const records::WithdrawAmountReqModel& request, const std::string& mobile) {
  request_ = request;
  InputFieldOtp->SetTextWithoutNotify("");
  Open();
  shell::SetTr(*TxtMobileNumber, "money.otp_sent_to", mobile);
  StopCountdown();
  StartCountdown();
}

void WithdrawOtpController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnBack->OnClick.Subscribe([this] {
    PlayClick();
    HideDialog();
  }));
  handlers.push_back(BtnVerify->OnClick.Subscribe([this] { Verify(); }));
  handlers.push_back(BtnResend->OnClick.Subscribe([this] { Resend(); }));
  handlers.push_back(network::RpcController::EventWithdrawAmount.Subscribe([this](double) {
    services_.Toast(shell::Tr("money.withdraw_sent"));
    HideDialog();
    // The answer carries whole rupees only: the profile brings the balance to the paisa.
    if (services_.rpc != nullptr) services_.rpc->GetUserData(request_.UserId, [](const records::UserProfileModel&) {});
  }));
}

void WithdrawOtpController::StartCountdown() {
  seconds_left_ = kResendSeconds;
  ShowResendOpen(*BtnResend, false);
  shell::SetTr(*TxtTimer, "money.resend_in", seconds_left_);
  if (services_.scheduler == nullptr) return;
  services_.scheduler->InvokeRepeating(this, kCountdownTimer, 1, 1, [this] { Tick(); });
}

void WithdrawOtpController::StopCountdown() {
  if (services_.scheduler != nullptr) services_.scheduler->CancelInvoke(this, kCountdownTimer);
}

void WithdrawOtpController::Tick() {
  // The first 60 ticks take the count from 60 to 0; the 61st finds 0, cancels the timer and opens
  // the button.
  if (seconds_left_ > 0) {
    --seconds_left_;
    shell::SetTr(*TxtTimer, "money.resend_in", seconds_left_);
    return;
  }
  // One second after the text reads 0 the code may be asked for again.
  StopCountdown();
  ShowResendOpen(*BtnResend, true);
}

void WithdrawOtpController::Verify() {
  PlayClick();
  const std::string code = strings::Trim(InputFieldOtp->Value());
  if (code.empty()) return services_.Toast(shell::Tr("money.enter_otp"));
  if (services_.rpc == nullptr) return;
  // The code goes into a copy, so request_ stays as the withdrawal screen built it and another try
  // after a refused code starts from the same request.
  records::WithdrawAmountReqModel sent = request_;
  sent.Otp = code;
  services_.rpc->WithdrawAmount(sent);
}

void WithdrawOtpController::Resend() {
  PlayClick();
  if (seconds_left_ > 0 || services_.rpc == nullptr) return;
  // The answer may come after this screen is destroyed. The weak pointer expires together with
  // alive_, so it has to be tested before IsShown, which already needs a live object.
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->GetWithdrawOtp([this, alive](const records::OtpResModel&) {
    // A new code, a new wait: the resend stays closed for another countdown.
    if (!alive.expired() && IsShown()) StartCountdown();
  });
}

}  // namespace ludo::wallet
