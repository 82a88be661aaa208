/*
 * Finishes a mobile registration with a typed code. InitDialog stores the pending request, shows
 * the screen and starts the countdown; Tick lowers seconds_left_ until it opens the resend button,
 * and Resend asks for another code and restarts the count when the answer comes. SignUp sends the
 * code with the stored request, then saves the login credentials and loads the lobby.
 * registerReqModel carries the player's data between these steps.
 */
#include "account/OtpVerificationDialogController.h"

#include "base/Log.h"
#include "base/Unicode.h"
#include "engine/DrawList.h"
#include "shell/Constant.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"

namespace ludo::account {
namespace {

// Start and cancel must use the same name together with the same owner, or StopCountdown would not
// find the timer.
constexpr const char* kCountdownTimer = "ResendCountdown";

engine::Color Hex(const char* hex) { return engine::Color::FromHex(hex); }

}  // namespace

// The label and the press scale are read through BtnResendOtp, so that member must stay declared
// before them. The scale is taken here, before StartCountdown first overwrites it, so that Tick
// can put it back. `services` is held by reference and must outlive the dialog.
OtpVerificationDialogController::OtpVerificationDialogController(engine::NodePtr root, engine::Node& parent,
                                                                 const AccountServices& services)
    : DialogBase(std::move(root), parent),
      BtnBack(Bind().Bind<engine::Button>("BtnBack")),
      InputFieldOtp(Bind().Bind<engine::InputField>("InputFieldOtp")),
      TxtErrorMsg(Bind().Bind<engine::Text>("TxtErrorMsg")),
      BtnSignup(Bind().Bind<engine::Button>("BtnSignup")),
      BtnResendOtp(Bind().Bind<engine::Button>("BtnResendOtp")),
      services_(services),
      resend_label_(engine::Binder(*BtnResendOtp).Bind<engine::Text>("TxtLabel")),
      press_scale_(BtnResendOtp->PressScale()) {
  // The countdown runs only while the screen is shown.
  on_hidden_ = Root().OnDisable.Subscribe([this] { StopCountdown(); });
}

// The timer's callback holds a raw `this`, so it must be cancelled before the object goes.
OtpVerificationDialogController::~OtpVerificationDialogController() { StopCountdown(); }

void OtpVerificationDialogController::InitDialog(const records::RegisterReqModel& pending) {
  InputFieldOtp->SetTextWithoutNotify("");
  registerReqModel = pending;
  Activate();
  // Drops a timer still running if the dialog was already open, so two timers do not lower the
  // same counter.
  StopCountdown();
  StartCountdown();
}

void OtpVerificationDialogController::HideDialog() { Deactivate(); }

void OtpVerificationDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnBack->OnClick.Subscribe([this] {
    PlayClick();
    HideDialog();
  }));
  handlers.push_back(BtnSignup->OnClick.Subscribe([this] { SignUp(); }));
  handlers.push_back(BtnResendOtp->OnClick.Subscribe([this] { Resend(); }));
}

void OtpVerificationDialogController::StartCountdown() {
  TxtErrorMsg->SetColor(Hex("#75F589"));
  shell::SetTr(*TxtErrorMsg, "account.otp_sent");
  resend_label_->SetColor(Hex("#FFFFFF"));
  // The button is closed and its press scale set to 1, so it does not react to a press while it
  // waits.
  BtnResendOtp->SetInteractable(false);
  BtnResendOtp->SetPressScale(1);
  seconds_left_ = kResendSeconds;
  shell::SetTr(*resend_label_, "account.resend_in", seconds_left_);
  if (services_.scheduler == nullptr) return;
  // Counts from 60 in steps of one second; Tick cancels the timer itself when it reaches zero.
  services_.scheduler->InvokeRepeating(this, kCountdownTimer, 1, 1, [this] { Tick(); });
}

void OtpVerificationDialogController::StopCountdown() {
  if (services_.scheduler != nullptr) services_.scheduler->CancelInvoke(this, kCountdownTimer);
}

// Lowers the counter before testing it: from 60, the first 59 ticks show 59 down to 1, and the
// 60th reaches 0 and opens the button.
void OtpVerificationDialogController::Tick() {
  if (--seconds_left_ > 0) {
    shell::SetTr(*resend_label_, "account.resend_in", seconds_left_);
    return;
  }
  seconds_left_ = 0;
  StopCountdown();
  TxtErrorMsg->SetColor(Hex("#FFE500"));
  resend_label_->SetColor(Hex("#FFE500"));
  BtnResendOtp->SetPressScale(press_scale_);
  BtnResendOtp->SetInteractable(true);
  shell::SetTr(*TxtErrorMsg, "account.no_otp");
  shell::SetTr(*resend_label_, "account.resend_otp");
}

// Tests the counter as well as relying on the closed button, so a call during the wait sends
// nothing.
void OtpVerificationDialogController::Resend() {
  PlayClick();
  if (seconds_left_ > 0 || services_.rpc == nullptr) return;
  records::OtpReqModel request;
  request.MobNo = registerReqModel.MobNo;
  request.UName = registerReqModel.UName;
  request.PIN = registerReqModel.PIN;  // the PIN typed on the form, never a code typed here
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->GetOtp(request, [this, alive](const records::OtpResModel&) {
    // The answer may come after the dialog was destroyed or hidden. The expired check must come
    // first because Root() needs a living object; the second check keeps a hidden screen from
    // starting a timer.
    if (!alive.expired() && Root().ActiveInHierarchy()) StartCountdown();
  });
}

void OtpVerificationDialogController::SignUp() {
  PlayClick();
  const std::string& typed = InputFieldOtp->Value();
  if (Trimmed(typed).empty() || unicode::CharacterCount(typed) != 4)
    return services_.Toast(shell::Tr("account.invalid_otp"));
  if (services_.rpc == nullptr) return services_.Toast(shell::Tr("account.no_server"));
  const std::string code = Trimmed(typed);
  // The server reads the code from Otp (and, for older servers, PIN); the PIN the player chose
  // stays with the screen for the credentials.
  registerReqModel.Otp = code;
  registerReqModel.LoginId = registerReqModel.MobNo;
  // Works on a copy so that the stored PIN survives a failed attempt. With a chosen PIN of 1234
  // and a code of 5678, the request carries 5678 in both Otp and PIN, while registerReqModel still
  // holds 1234.
  records::RegisterReqModel sent = registerReqModel;
  sent.PIN = code;
  // Captured by value for the answer, since another InitDialog may replace registerReqModel before
  // it arrives.
  const std::string mobile = registerReqModel.MobNo.value_or("");
  const std::string pin = registerReqModel.PIN.value_or("");
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->RegisterUser(sent, [this, alive, mobile, pin](const records::UserProfileModel&) {
    if (alive.expired()) return;
    // Kept whatever the login screen's remember-me says: the next start logs in with them.
    records::LoginReqModel credentials;
    credentials.LoginId = mobile;
    credentials.MobNo = mobile;
    credentials.Pin = pin;
    credentials.RegisterType = records::REGISTER_TYPE::MOBILE;
    // A failed save is logged and does not hold the player back: the registration has already
    // succeeded.
    if (auto saved = shell::PreferenceManager::SaveLoginCred(credentials); !saved)
      log::Warn("account: cannot store the credentials: {}", saved.error().message);
    // A new player's first lobby shows the day's notice once.
    shell::Constant::IsShowNotice = true;
    services_.LoadScene(kLobbyScene);
  });
}

}  // namespace ludo::account
