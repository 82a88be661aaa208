/*
 * Drives the login screen: it forgets the previous user, takes a number and PIN, and leads on to
 * the lobby or the other account screens. A login runs in stages, from the checks in Login through
 * the connection and the login procedure to LoggedIn, which stores what is to be remembered and
 * loads the lobby. Without internet, CheckInternet stops the action and offers guest play instead.
 * Callbacks that may arrive late test a shared flag before they use the dialog.
 */
#include "account/LoginDialogController.h"

#include "account/ForgotPasswordDialogController.h"
#include "account/RegistrationDialogController.h"
#include "base/Log.h"
#include "base/Unicode.h"
#include "records/Codec.h"
#include "shell/Constant.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/Tr.h"
#include "shell/localization/LocalizationManager.h"

namespace ludo::account {
namespace {

using shell::PreferenceManager;

// Position 0 lets rfind match at the very start only, so an address in the middle of a text does
// not count. The comparison is case-sensitive.
bool IsWebAddress(const std::string& text) {
  return text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
}

}  // namespace

LoginDialogController::LoginDialogController(engine::NodePtr root, engine::Node& parent,
                                             const AccountServices& services)
    : DialogBase(std::move(root), parent),
      TxtAppVersion(Bind().Bind<engine::Text>("TxtAppVersion")),
      InputFieldMobileNo(Bind().Bind<engine::InputField>("InputFieldMobileNo")),
      InputFieldPin(Bind().Bind<engine::InputField>("InputFieldPin")),
      BtnLogin(Bind().Bind<engine::Button>("BtnLogin")),
      BtnRegister(Bind().Bind<engine::Button>("BtnRegister")),
      BtnForgotPin(Bind().Bind<engine::Button>("BtnForgotPin")),
      BtnContactUs(Bind().Bind<engine::Button>("BtnContactUs")),
      BtnLanguage(Bind().Bind<engine::Button>("BtnLanguage")),
      ToggleRememberMe(Bind().Bind<engine::Toggle>("ToggleRememberMe")),
      TxtErrorMsg(Bind().Bind<engine::Text>("TxtErrorMsg")),
      services_(services) {
  // Clears the number and PIN whenever the root is disabled, by whichever way the screen is left.
  // Without notify, so listeners do not take it for typing.
  on_hidden_ = Root().OnDisable.Subscribe([this] {
    InputFieldMobileNo->SetTextWithoutNotify("");
    InputFieldPin->SetTextWithoutNotify("");
  });
}

LoginDialogController::~LoginDialogController() = default;

void LoginDialogController::InitDialog() { Activate(); }

void LoginDialogController::HideDialog() { Deactivate(); }

void LoginDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  // Whoever lands here is logged out: what was stored goes, and the remember-me toggle starts
  // from what is stored now (nothing).
  if (auto reset = PreferenceManager::ResetUserProfile(); !reset)
    log::Warn("account: cannot forget the stored user: {}", reset.error().message);
  PreferenceManager::ClearGiftList();
  services_.HideLoader();
  InputFieldMobileNo->SetTextWithoutNotify("");
  InputFieldPin->SetTextWithoutNotify("");
  Root().SetAsLastSibling();
  shell::SetTr(*TxtAppVersion, "account.version", services_.app_version);
  const auto stored = PreferenceManager::GetLoginCred();
  // On only if the read succeeded and also found credentials; a failed read counts as nothing
  // stored. Set without notify, so no click sounds.
  ToggleRememberMe->SetIsOnWithoutNotify(stored && stored->has_value());

  handlers.push_back(BtnLogin->OnClick.Subscribe([this] {
    PlayClick();
    Login();
  }));
  handlers.push_back(BtnRegister->OnClick.Subscribe([this] {
    PlayClick();
    // The links to the other dialogs are set after construction, so a login dialog used alone has
    // null here and the button does nothing more.
    if (CheckInternet() && RegistrationDialog != nullptr) RegistrationDialog->InitDialog();
  }));
  handlers.push_back(BtnForgotPin->OnClick.Subscribe([this] {
    PlayClick();
    if (CheckInternet() && ForgotPasswordDialog != nullptr) ForgotPasswordDialog->InitDialog();
  }));
  handlers.push_back(BtnContactUs->OnClick.Subscribe([this] {
    PlayClick();
    ContactUs();
  }));
  handlers.push_back(BtnLanguage->OnClick.Subscribe([this] {
    PlayClick();
    SwitchLanguage();
  }));
  // The toggle itself stores nothing; LoggedIn reads its state once the login has succeeded.
  handlers.push_back(ToggleRememberMe->OnValueChanged.Subscribe([](bool) { PlayClick(); }));
  // An offline phone is asked at once whether to play offline.
  (void)CheckInternet();
}

// Returns at once and does not wait for the answer: the caller gives up its action on false. Yes
// leads later to PlayOfflineAsGuest; no has no callback, so the player stays on this screen.
bool LoginDialogController::CheckInternet() {
  if (services_.HasInternet()) return true;
  std::weak_ptr<bool> alive = alive_;
  services_.Confirm({shell::Tr("dialogs.no_internet"), shell::Tr("account.play_offline"),
                     shell::Tr("dialogs.yes"), shell::Tr("dialogs.no"),
                     [this, alive] {
                       if (!alive.expired()) PlayOfflineAsGuest();
                     },
                     nullptr});
  return false;
}

// Stores a guest profile and switches to offline mode before the lobby loads, so the lobby finds
// both in place. If the profile cannot be stored, that is logged and the lobby loads anyway.
void LoginDialogController::PlayOfflineAsGuest() {
  records::UserProfileModel guest;
  guest.userType = records::UserType::Guest;
  if (auto stored = PreferenceManager::SetUserProfile(records::WriteMessage(guest)); !stored)
    log::Warn("account: cannot store the guest profile: {}", stored.error().message);
  services_.SetOfflineMode(true);
  services_.LoadScene(kLobbyScene);
}

// Checks the connection first, then empty fields, then the number's length, so one press gives one
// message. The PIN's length is not checked here.
void LoginDialogController::Login() {
  if (!CheckInternet()) return;
  const std::string& mobile = InputFieldMobileNo->Value();
  const std::string& pin = InputFieldPin->Value();
  if (Trimmed(mobile).empty() || Trimmed(pin).empty())
    return services_.Toast(shell::Tr("account.both_mandatory"));
  if (unicode::CharacterCount(mobile) != 10) return services_.Toast(shell::Tr("account.invalid_login"));

  services_.ShowLoader(shell::Tr("account.configuring_lobby"));
  // The request takes copies of the field texts, and the callbacks carry it along by value. Hiding
  // the screen empties the fields, so they could not be read again later.
  records::LoginReqModel request;
  request.MobNo = Trimmed(mobile);
  request.Pin = Trimmed(pin);
  request.DeviceId = services_.DeviceId();
  request.DeviceToken = PreferenceManager::GetFcmToken();
  // Guest play may have left offline mode on; it is ended before the connection is tried.
  if (services_.IsOfflineMode()) services_.SetOfflineMode(false);
  // Both are checked before connecting because the callback below uses `rpc` without testing it
  // again. The loader is already up at this point, so this way out has to take it down.
  if (services_.server == nullptr || services_.rpc == nullptr) {
    services_.HideLoader();
    return services_.Toast(shell::Tr("account.no_server"));
  }
  std::weak_ptr<bool> alive = alive_;
  services_.server->Connect(
      [this, alive, request] {
        if (alive.expired()) return;
        // Connecting showed its own word; the login is what the player waits for now.
        services_.ShowLoader(shell::Tr("account.configuring_lobby"));
        // The login starts only once the connection stands. Its success callback tests the flag
        // anew, because the dialog may have gone during this second wait too.
        services_.rpc->LoginUser(
            request,
            [this, alive, request](const records::UserProfileModel&) {
              if (!alive.expired()) LoggedIn(request);
            },
            nullptr);
      },
      [this, alive](const std::string& error) {
        if (alive.expired()) return;
        log::Warn("account: cannot connect to log in: {}", error);
        // The loader would otherwise cover the screen for good.
        services_.HideLoader();
        services_.Toast(shell::Tr("account.no_server"));
      });
}

// Keeps the number and PIN as they were sent, not as the fields read now. The device id and token
// are left out; Login reads those afresh each time. With the toggle off, an empty value is passed
// to the store.
void LoginDialogController::LoggedIn(const records::LoginReqModel& request) {
  std::optional<records::LoginReqModel> keep;
  if (ToggleRememberMe->IsOn()) {
    keep.emplace();
    keep->MobNo = request.MobNo;
    keep->Pin = request.Pin;
  }
  if (auto saved = PreferenceManager::SaveLoginCred(keep); !saved)
    log::Warn("account: cannot store the credentials: {}", saved.error().message);
  // A login shows the day's notice once in the lobby.
  shell::Constant::IsShowNotice = true;
  // Comes last, after the credentials and the notice flag are set, because it leaves this scene.
  services_.LoadScene(kLobbyScene);
}

void LoginDialogController::ContactUs() {
  const auto contact = PreferenceManager::GetContactUsData();
  // A failed read, a missing contact and one made only of spaces all become an empty text and end
  // in the same toast.
  const std::string support = contact ? Trimmed(contact->SupportContact.value_or("")) : std::string();
  if (support.empty()) return services_.Toast(shell::Tr("account.support_unavailable"));
  // The server may name a page or a phone number: a page opens, a number is shown to call.
  if (IsWebAddress(support)) return services_.OpenUrl(support);
  services_.Inform(shell::Tr("account.contact_us"), shell::Tr("account.call_support", support),
                   shell::Tr("dialogs.ok"));
}

// English and Hindi in turn; the choice is kept for the next start. Every screen of the login
// scene hangs under the same parent, so all of them (shown or not) take the new words at once.
void LoginDialogController::SwitchLanguage() {
  auto* languages = shell::LocalizationManager::Instance;
  if (languages == nullptr) return;
  // Only Hindi leads to English; whatever else is current leads to Hindi.
  const int next = languages->CurrentLanguageID() == shell::LocalizationManager::kHindi
                       ? shell::LocalizationManager::kEnglish
                       : shell::LocalizationManager::kHindi;
  // A dialog without a parent translates just its own tree.
  engine::Node& screens = Root().Parent() != nullptr ? *Root().Parent() : Root();
  if (auto changed = languages->ChangeLanguage(next, screens); !changed)
    log::Warn("account: the language did not change: {}", changed.error().message);
}

}  // namespace ludo::account
