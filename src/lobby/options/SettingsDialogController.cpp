/*
 * Runs the settings screen on top of the stored preferences. Opening asks for the game rules,
 * copies the stored values into the toggles and slides in; from then on each toggle writes its own
 * change straight back. The page buttons read the stored contact data at the click and go through
 * OpenPage, which handles a missing address. The rules and PIN dialogs are built on first use,
 * live as long as this screen, and the rules dialog is given the texts fetched here.
 */
#include "lobby/options/SettingsDialogController.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/Binder.h"
#include "network/http/Url.h"
#include "records/UserRecords.h"
#include "shell/PreferenceManager.h"
#include "shell/audio/AudioManager.h"
#include "shell/localization/LocalizationManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::options {
namespace {

records::EnableStatus Status(bool on) { return on ? records::EnableStatus::ENABLE : records::EnableStatus::DISABLE; }

// Unreadable data becomes an empty record, so a page button ends in OpenPage's "unavailable" toast
// instead of failing.
records::ContactModel StoredContact() {
  auto contact = shell::PreferenceManager::GetContactUsData();
  if (!contact) log::Warn("settings: the stored contact data is unreadable: {}", contact.error().message);
  return contact ? *contact : records::ContactModel{};
}

// True only if the read succeeded, a profile is stored and its type is Registered; a failed read
// therefore counts as not registered.
bool IsRegistered() {
  auto profile = shell::PreferenceManager::GetUserProfile();
  return profile && *profile && (*profile)->userType == records::UserType::Registered;
}

}  // namespace

// A site of nothing but spaces, such as "  ", gives an empty result and not a bare
// "contact-us.html", so OpenPage can tell that there is no address.
std::string SitePage(const std::string& website, const std::string& page) {
  const std::string site = strings::Trim(website);
  if (site.empty()) return {};
  return network::http::JoinPath(site, page);
}

// parent_ and services_ are kept because the rules and PIN dialogs are built later from them.
SettingsDialogController::SettingsDialogController(engine::NodePtr root, engine::Node& parent,
                                                   OptionsServices services)
    : SlideDialog(std::move(root), parent, services.common.input),
      ToggleSound(Bind().Bind<engine::Toggle>("ToggleSound")),
      ToggleVibration(Bind().Bind<engine::Toggle>("ToggleVibration")),
      ToggleGameChat(Bind().Bind<engine::Toggle>("ToggleGameChat")),
      ToggleGameEmoji(Bind().Bind<engine::Toggle>("ToggleGameEmoji")),
      ToggleEnglish(Bind().Bind<engine::Toggle>("ToggleEnglish")),
      ToggleHindi(Bind().Bind<engine::Toggle>("ToggleHindi")),
      BtnChangePassword(Bind().Bind<engine::Button>("BtnChangePassword")),
      BtnPrivacyPolicy(Bind().Bind<engine::Button>("BtnPrivacyPolicy")),
      BtnTermsAndServices(Bind().Bind<engine::Button>("BtnTermsAndServices")),
      BtnContactUs(Bind().Bind<engine::Button>("BtnContactUs")),
      BtnAboutUs(Bind().Bind<engine::Button>("BtnAboutUs")),
      BtnLogout(Bind().Bind<engine::Button>("BtnLogout")),
      BtnShare(Bind().Bind<engine::Button>("BtnShare")),
      BtnGameRules(Bind().Bind<engine::Button>("BtnGameRules")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      parent_(parent),
      services_(std::move(services)) {
  // Each language is offered under its own name, whichever language is shown.
  engine::Binder(*ToggleEnglish).Bind<engine::Text>("TxtLabel")->SetText("English");
  engine::Binder(*ToggleHindi).Bind<engine::Text>("TxtLabel")->SetText("\u0939\u093F\u0928\u094D\u0926\u0940");
}

SettingsDialogController::~SettingsDialogController() { *alive_ = false; }

void SettingsDialogController::InitDialog() {
  // The screen does not wait for this answer. Until it comes, the rules button passes on the texts
  // held so far, which are empty on the first opening.
  if (auto* rpc = services_.common.rpc) {
    std::weak_ptr<bool> alive = alive_;
    rpc->GetGameRules([this, alive](const std::vector<records::GameRulesModel>& list) {
      if (!alive.expired()) OnResponseGetGameRules(list);
    });
  }
  // Before the handlers attach, so showing the stored values writes nothing back.
  ShowStoredSettings();
  Open();
}

// Feeds the next opening of the rules dialog. One that is already open has its own copies and
// keeps showing them.
void SettingsDialogController::OnResponseGetGameRules(const std::vector<records::GameRulesModel>& list) {
  const RulesTexts texts = ReadRules(list, {classicRules, onegotiRules});
  classicRules = texts.classic;
  onegotiRules = texts.one_goti;
}

// Also the way back when a language change is refused. That call comes from inside a toggle's
// handler, so the values must be set without notifying, or the reset would start another language
// change.
void SettingsDialogController::ShowStoredSettings() {
  ToggleSound->SetIsOnWithoutNotify(shell::PreferenceManager::GetAudioStatus());
  ToggleVibration->SetIsOnWithoutNotify(shell::PreferenceManager::GetVibrationStatus());
  ToggleGameChat->SetIsOnWithoutNotify(shell::PreferenceManager::GetChatStatus());
  ToggleGameEmoji->SetIsOnWithoutNotify(shell::PreferenceManager::GetEmojiStatus());
  // Exactly one language toggle ends up on. With no current_language service, or any language
  // other than Hindi, that is English.
  const bool hindi = services_.current_language && services_.current_language() == shell::LocalizationManager::kHindi;
  ToggleEnglish->SetIsOnWithoutNotify(!hindi);
  ToggleHindi->SetIsOnWithoutNotify(hindi);
  // A guest playing offline has no PIN on the server.
  BtnChangePassword->SetActive(IsRegistered());
}

void SettingsDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  // The helpers below use handlers only during this call. What they subscribe holds its action,
  // setter or id by value, so nothing refers to the vector afterwards.
  auto on_click = [&handlers](engine::Button* button, std::function<void()> action) {
    handlers.push_back(button->OnClick.Subscribe([action = std::move(action)] {
      PlayClick();
      action();
    }));
  };
  on_click(BtnClose, [this] { HideDialog(); });
  on_click(BtnOff, [this] { HideDialog(); });
  // Takes a plain function pointer, which fits the static setters of PreferenceManager. Both
  // directions are stored: on becomes ENABLE, off becomes DISABLE.
  auto store = [&handlers](engine::Toggle* toggle, void (*set)(records::EnableStatus)) {
    handlers.push_back(toggle->OnValueChanged.Subscribe([set](bool on) {
      PlayClick();
      set(Status(on));
    }));
  };
  store(ToggleSound, &shell::PreferenceManager::SetAudioStatus);
  store(ToggleVibration, &shell::PreferenceManager::SetVibrationStatus);
  store(ToggleGameChat, &shell::PreferenceManager::SetChatStatus);
  store(ToggleGameEmoji, &shell::PreferenceManager::SetEmojiStatus);
  // The sound that is playing stops with the switch, not only the next one.
  handlers.push_back(ToggleSound->OnValueChanged.Subscribe([](bool on) {
    auto* audio = shell::AudioManager::Instance();
    if (on || audio == nullptr) return;
    // Goes through every cue by number, which relies on the AUDIO values running from 0 to
    // kAudioCueCount - 1.
    for (int cue = 0; cue < shell::kAudioCueCount; ++cue) audio->Stop(static_cast<shell::AUDIO>(cue));
  }));
  auto language = [this, &handlers](engine::Toggle* toggle, int id) {
    handlers.push_back(toggle->OnValueChanged.Subscribe([this, id](bool on) {
      // Changing the language turns one toggle on and the other off. Acting on the "on" event
      // alone gives one click sound and one change for each choice.
      if (!on) return;
      PlayClick();
      // If the service is empty or reports false, the toggles go back to the language still in
      // use. For example, a refused change to Hindi sets English on again.
      if (!services_.change_language || !services_.change_language(id)) ShowStoredSettings();
    }));
  };
  language(ToggleEnglish, shell::LocalizationManager::kEnglish);
  language(ToggleHindi, shell::LocalizationManager::kHindi);
  on_click(BtnPrivacyPolicy,
           [this] { OpenPage(StoredContact().PrivacyPolicyUrl.value_or(""), shell::Tr("options.privacy_policy")); });
  on_click(BtnTermsAndServices, [this] { OpenPage(StoredContact().TermsUrl.value_or(""), shell::Tr("options.terms")); });
  on_click(BtnContactUs, [this] {
    OpenPage(SitePage(StoredContact().Website.value_or(""), "contact-us.html"), shell::Tr("options.contact_us"));
  });
  on_click(BtnAboutUs, [this] {
    OpenPage(SitePage(StoredContact().Website.value_or(""), "about-us.html"), shell::Tr("options.about_us"));
  });
  on_click(BtnChangePassword, [this] { ChangePasswordDialog().InitDialog(false); });
  on_click(BtnShare, [this] { Share(); });
  // Uses the opening that takes texts, so the rules dialog sends no request of its own.
  on_click(BtnGameRules, [this] { GameRule().InitDialog(classicRules, onegotiRules); });
  on_click(BtnLogout, [this] { Logout(); });
}

void SettingsDialogController::OpenPage(const std::string& url, const std::string& title) {
  // A page the server named no address for would open a blank view.
  if (strings::Trim(url).empty()) {
    log::Warn("settings: no address for the page {}", title);
    // Toast returns nothing, so this both tells the player and ends the call before open_page is
    // reached.
    return services_.Toast(shell::Tr("options.page_unavailable"));
  }
  if (services_.open_page) services_.open_page(url, title);
}

void SettingsDialogController::Share() {
  // An empty internet check counts as online, so the toast appears only when a check exists and
  // says no.
  if (!services_.HasInternet()) return services_.Toast(shell::Tr("connection.check_internet"));
  if (services_.share_invitation) services_.share_invitation();
}

// Signs out of Google, clears the stored profile and then asks for the login scene. A failed
// clearing is logged but does not stop the logout.
void SettingsDialogController::Logout() {
  if (services_.sign_out_google) services_.sign_out_google();
  // Done before the scene is requested, so the login scene starts after the profile has been
  // reset.
  if (auto forgot = shell::PreferenceManager::ResetUserProfile(); !forgot)
    log::Warn("settings: the stored login was not removed: {}", forgot.error().message);
  // No slide-out: the scene goes at the end of this frame, and the screen with it.
  Deactivate();
  services_.common.LoadScene(account::kLoginScene);
}

// Built once and then reused, so the reference stays good for as long as this screen lives. The
// dialog gets its own copy of services_, and later changes to one do not reach the other.
GameRuleDialogController& SettingsDialogController::GameRule() {
  if (!game_rule_)
    game_rule_ = std::make_unique<GameRuleDialogController>(
        LoadScreenLayout(services_.layouts, GameRuleDialogController::kLayout), parent_, services_);
  return *game_rule_;
}

// Kept in the same way as the rules dialog, but as an account screen it receives only the account
// part of the services.
account::ChangePasswordDialogController& SettingsDialogController::ChangePasswordDialog() {
  if (!change_pin_)
    change_pin_ = std::make_unique<account::ChangePasswordDialogController>(
        LoadScreenLayout(services_.layouts, account::ChangePasswordDialogController::kLayout), parent_,
        services_.account);
  return *change_pin_;
}

}  // namespace ludo::lobby::options
