/*
 * Collects the data for a new account and registers it in one of two ways. GetOtp asks the server
 * for a code and, on the answer, hands a pending request to the OTP dialog, which completes the
 * registration. RegisterWithGoogle takes a name and an email from the sign-in callback, registers
 * directly, saves the credentials and loads the lobby. Server and sign-in answers come back
 * through callbacks, which test a weak pointer to alive_ before touching the dialog.
 */
#include "account/RegistrationDialogController.h"

#include <array>

#include "account/LoginDialogController.h"
#include "account/OtpVerificationDialogController.h"
#include "base/Log.h"
#include "base/Unicode.h"
#include "shell/Constant.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"

namespace ludo::account {
namespace {

using shell::PreferenceManager;

// Words a display name may not hold; removed in this order, exactly as written.
constexpr std::array<const char*, 5> kBlockedWords{"chor", "fake", "vemba", "fraud", "cheater"};

// Searches from the start again after each removal, so a word that closes up from its remains goes
// too: "chchoror" becomes "chor" and then nothing. `word` must not be empty, because an empty word
// is found at 0 forever and the loop would not end.
void Erase(std::string& text, const std::string& word) {
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word)) text.erase(at, word.size());
}

}  // namespace

// For text that is all white space, find_first_not_of gives npos and the erase clears the whole
// string.
std::string FilterName(const std::string& typed) {
  std::string name = typed;
  name.erase(0, name.find_first_not_of(" \t\r\n"));
  for (const char* word : kBlockedWords) Erase(name, word);
  // Trimmed again because removing a leading word can expose a space: "fake king" becomes " king"
  // and then "king".
  name.erase(0, name.find_first_not_of(" \t\r\n"));
  return name;
}

// Zero and negative bonuses both give an empty text.
std::string PromotionText(int bonus) {
  return bonus <= 0 ? std::string() : shell::Tr("account.bonus", bonus);
}

// `services` is kept by reference and must outlive the dialog. LoginDialog and
// OtpVerificationDialog start as null and are set from outside; the code that opens them checks
// for null first.
RegistrationDialogController::RegistrationDialogController(engine::NodePtr root, engine::Node& parent,
                                                           const AccountServices& services)
    : DialogBase(std::move(root), parent),
      TxtPromotionTxt(Bind().Bind<engine::Text>("TxtPromotionTxt")),
      TxtAppVersion(Bind().Bind<engine::Text>("TxtAppVersion")),
      BtnBack(Bind().Bind<engine::Button>("BtnBack")),
      InputFieldUsername(Bind().Bind<engine::InputField>("InputFieldUsername")),
      InputFieldMobileNo(Bind().Bind<engine::InputField>("InputFieldMobileNo")),
      InputFieldPin(Bind().Bind<engine::InputField>("InputFieldPin")),
      BtnGetOtp(Bind().Bind<engine::Button>("BtnGetOtp")),
      BtnGoogleLogin(Bind().Bind<engine::Button>("BtnGoogleLogin")),
      BtnLoginNow(Bind().Bind<engine::Button>("BtnLoginNow")),
      ToggleUserAgreement(Bind().Bind<engine::Toggle>("ToggleUserAgreement")),
      BtnPrivacyPolicy(Bind().Bind<engine::Button>("BtnPrivacyPolicy")),
      BtnUserAgreement(Bind().Bind<engine::Button>("BtnUserAgreement")),
      TxtErrorMsg(Bind().Bind<engine::Text>("TxtErrorMsg")),
      services_(services),
      google_group_(Bind().Bind<engine::Node>("GoogleGroup")) {
  // Empties the fields whenever the screen is hidden, so a typed PIN does not wait there for the
  // next showing. Anything needed after that must have been copied out of the fields.
  on_hidden_ = Root().OnDisable.Subscribe([this] { Clear(); });
}

RegistrationDialogController::~RegistrationDialogController() = default;

void RegistrationDialogController::InitDialog() { Activate(); }

void RegistrationDialogController::HideDialog() { Deactivate(); }

void RegistrationDialogController::Clear() {
  InputFieldUsername->SetTextWithoutNotify("");
  InputFieldMobileNo->SetTextWithoutNotify("");
  InputFieldPin->SetTextWithoutNotify("");
}

void RegistrationDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  Clear();
  Root().SetAsLastSibling();
  // A failed read leaves a default ContactModel, so the dialog still opens; a link that is absent
  // is passed to OpenUrl as an empty string.
  auto contact = PreferenceManager::GetContactUsData();
  contact_ = contact ? *contact : records::ContactModel{};
  // The bonus is captured by value, so the text does not depend on contact_ staying unchanged.
  TxtPromotionTxt->SetWords([bonus = contact_.Bonus] { return PromotionText(bonus); });
  shell::SetTr(*TxtAppVersion, "account.version", services_.app_version);
  // Without a sign-in on this build the Google way is not offered at all.
  google_group_->SetActive(static_cast<bool>(services_.google_sign_in));

  // Writes back only when the filter changed something, and without notifying, so the correction
  // does not call this handler again.
  handlers.push_back(InputFieldUsername->OnValueChanged.Subscribe([this](const std::string& typed) {
    const std::string kept = FilterName(typed);
    if (kept != typed) InputFieldUsername->SetTextWithoutNotify(kept);
  }));
  handlers.push_back(BtnGetOtp->OnClick.Subscribe([this] { GetOtp(); }));
  handlers.push_back(BtnGoogleLogin->OnClick.Subscribe([this] {
    PlayClick();
    RegisterWithGoogle();
  }));
  handlers.push_back(BtnBack->OnClick.Subscribe([this] {
    PlayClick();
    HideDialog();
  }));
  // This dialog is hidden before the login dialog opens, which also clears the typed fields.
  handlers.push_back(BtnLoginNow->OnClick.Subscribe([this] {
    PlayClick();
    HideDialog();
    if (LoginDialog != nullptr) LoginDialog->InitDialog();
  }));
  handlers.push_back(BtnPrivacyPolicy->OnClick.Subscribe([this] {
    PlayClick();
    services_.OpenUrl(contact_.PrivacyPolicyUrl.value_or(""));
  }));
  handlers.push_back(BtnUserAgreement->OnClick.Subscribe([this] {
    PlayClick();
    services_.OpenUrl(contact_.TermsUrl.value_or(""));
  }));
  handlers.push_back(ToggleUserAgreement->OnValueChanged.Subscribe([](bool) { PlayClick(); }));
}

// Checks the number's length first and the connection second; either failure shows a toast and
// sends nothing. The typed values are copied into the request before the call, because the fields
// may be cleared by the time the answer comes.
void RegistrationDialogController::GetOtp() {
  const std::string& mobile = InputFieldMobileNo->Value();
  if (unicode::CharacterCount(mobile) != 10) return services_.Toast(shell::Tr("account.invalid_mobile"));
  if (services_.rpc == nullptr) return services_.Toast(shell::Tr("account.no_server"));
  records::OtpReqModel request;
  request.MobNo = Trimmed(mobile);
  request.UName = Trimmed(InputFieldUsername->Value());
  request.PIN = Trimmed(InputFieldPin->Value());
  request.DeviceId = services_.DeviceId();
  const std::string typed_pin = Trimmed(InputFieldPin->Value());
  std::weak_ptr<bool> alive = alive_;
  services_.rpc->GetOtp(request, [this, alive, request, typed_pin](const records::OtpResModel&) {
    if (alive.expired()) return;
    // Taken from the captured request, not from the input field, so it is the number the code was
    // asked for. The name is then masked from it: 0123456789 gives 01234XXXXX. A missing number
    // becomes an empty string, for which substr(0, 5) is still valid.
    const std::string number = request.MobNo.value_or("");
    records::RegisterReqModel pending;
    // Only "getotp" carries the typed name; the registration carries the masked number.
    pending.UName = number.substr(0, 5) + "XXXXX";
    pending.MobNo = number;
    pending.PIN = typed_pin;
    pending.DeviceId = services_.DeviceId();
    pending.DeviceToken = PreferenceManager::GetFcmToken();
    pending.RegisterType = records::REGISTER_TYPE::MOBILE;
    if (OtpVerificationDialog != nullptr) OtpVerificationDialog->InitDialog(pending);
  });
}

// Returns without a message when there is no sign-in or no connection.
void RegistrationDialogController::RegisterWithGoogle() {
  if (!services_.google_sign_in || services_.rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  services_.google_sign_in([this, alive](const std::string& display_name, const std::string& email) {
    if (alive.expired()) return;
    // Starts from an empty request so that nothing from an earlier attempt is sent again.
    registerReqModel = {};
    registerReqModel.UName = display_name;
    registerReqModel.Email = email;
    registerReqModel.RegisterType = records::REGISTER_TYPE::GOOGLE;
    registerReqModel.MobNo = "";
    registerReqModel.PIN = email;
    registerReqModel.DeviceId = services_.DeviceId();
    registerReqModel.DeviceToken = PreferenceManager::GetFcmToken();
    registerReqModel.LoginId = email;
    // A second wait begins here, so the answer needs its own expired check; the one above covers
    // just the time until the sign-in returned. The email is captured by value because the sign-in
    // callback's argument is a reference that may not last until then.
    services_.rpc->RegisterUser(registerReqModel, [this, alive, email](const records::UserProfileModel&) {
      if (alive.expired()) return;
      records::LoginReqModel credentials;
      credentials.LoginId = email;
      credentials.MobNo = email;
      credentials.Pin = email;
      credentials.Email = email;
      credentials.RegisterType = records::REGISTER_TYPE::GOOGLE;
      // Storing may fail without undoing the registration, so the player goes on to the lobby with
      // just a warning in the log.
      if (auto saved = PreferenceManager::SaveLoginCred(credentials); !saved)
        log::Warn("account: cannot store the credentials: {}", saved.error().message);
      // A login shows the day's notice once in the lobby.
      shell::Constant::IsShowNotice = true;
      services_.LoadScene(kLobbyScene);
    });
  });
}

}  // namespace ludo::account
