/*
 * Adapts what the connection and remote procedure layers ask for to the dialog manager, the scene
 * manager and the preferences store. Apart from one scene manager pointer the classes hold no
 * data, so separate instances act on the same dialogs and stored values. Storage errors stop here:
 * a failed read becomes a default model or an empty optional, and a failed write that is reported
 * becomes a warning in the log.
 */
#include "app/ConnectionWiring.h"

#include "account/google/GoogleLogin.h"
#include "base/Log.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app {

using shell::ApplicationDialogManager;
using shell::PreferenceManager;

namespace {

// The store interface's setters return nothing, so a failed write cannot be passed up to the
// caller. The game goes on with the value unsaved, and `what` names it in the log, as in "profile
// not stored: ...".
void Report(const Result<void>& written, std::string_view what) {
  if (!written) log::Warn("{} not stored: {}", what, written.error().message);
}

}  // namespace

// Instance is looked up on every call and not kept, so this object may be made before the dialogs
// are. The dialog methods below do the same.
void DialogConnectionUi::ShowLoader(const std::string& status) {
  if (auto* dialogs = ApplicationDialogManager::Instance) dialogs->ShowLoader(status);
}
void DialogConnectionUi::HideLoader() {
  if (auto* dialogs = ApplicationDialogManager::Instance) dialogs->HideLoader();
}
void DialogConnectionUi::ShowDataLoader() {
  if (auto* dialogs = ApplicationDialogManager::Instance) dialogs->ShowDataLoader();
}
void DialogConnectionUi::HideDataLoader() {
  if (auto* dialogs = ApplicationDialogManager::Instance) dialogs->HideDataLoader();
}
void DialogConnectionUi::ShowToast(const std::string& text) {
  if (auto* dialogs = ApplicationDialogManager::Instance) dialogs->ShowToast(text);
}
// Without dialogs `on_button` is dropped and never called, so a caller must not depend on it to
// continue. The dialog manager takes the callback before the icon, the reverse of this interface.
void DialogConnectionUi::ShowInfoDialog(const std::string& title, const std::string& text, const std::string& button,
                                        const std::string& icon, std::function<void()> on_button) {
  if (auto* dialogs = ApplicationDialogManager::Instance) {
    dialogs->ShowInfoDialog(title, text, button, std::move(on_button), icon);
  }
}

void DialogConnectionUi::SignOutGoogle() {
  account::GoogleLogin::logout([](const account::User&) {});
}

std::string DialogConnectionUi::CurrentScene() { return scenes_ ? scenes_->CurrentName() : std::string(); }

// A caller is not told of a failure: without a scene manager the request is ignored, and a failed
// load leaves the warning.
void DialogConnectionUi::LoadScene(const std::string& name) {
  if (!scenes_) return;
  if (auto loaded = scenes_->LoadScene(name); !loaded)
    log::Warn("scene {} not loaded: {}", name, loaded.error().message);
}

records::UserProfileModel PreferencesPlayer::Profile() {
  auto profile = PreferenceManager::GetUserProfile();
  if (!profile) log::Warn("stored profile unreadable: {}", profile.error().message);
  // Two layers are unwrapped: the result says whether the store could be read, the optional inside
  // whether a profile exists. Both misses give a default model, but only the unreadable one is
  // logged.
  if (profile && *profile) return **profile;
  return {};
}

records::HudDataModel PreferencesPlayer::Hud() {
  auto hud = PreferenceManager::GetHudData();
  if (hud) return *hud;
  log::Warn("stored HUD data unreadable: {}", hud.error().message);
  return {};
}

void PreferencesRpcStore::SetContactUsData(const records::ContactModel& contact) {
  Report(PreferenceManager::SetContactUsData(records::WriteMessage(contact)), "contact data");
}

void PreferencesRpcStore::SetUserProfile(const records::UserProfileModel& profile) {
  Report(PreferenceManager::SetUserProfile(records::WriteMessage(profile)), "profile");
}

// Unlike PreferencesPlayer::Profile, this keeps "no profile" visible as an empty optional. An
// unreadable profile looks the same to the caller; only the log tells them apart.
std::optional<records::UserProfileModel> PreferencesRpcStore::FindUserProfile() {
  auto profile = PreferenceManager::GetUserProfile();
  if (profile) return *profile;
  log::Warn("stored profile unreadable: {}", profile.error().message);
  return std::nullopt;
}

records::ContactModel PreferencesRpcStore::GetContactUsData() {
  auto contact = PreferenceManager::GetContactUsData();
  if (contact) return *contact;
  log::Warn("stored contact data unreadable: {}", contact.error().message);
  return {};
}

void PreferencesRpcStore::SetScaleRatio(float ratio) { PreferenceManager::SetScaleRatio(ratio); }

void PreferencesRpcStore::ForgetUser() { Report(PreferenceManager::ResetUserProfile(), "logout"); }

std::optional<records::LoginReqModel> PreferencesRpcStore::GetLoginCred() {
  auto credentials = PreferenceManager::GetLoginCred();
  if (credentials) return *credentials;
  log::Warn("stored credentials unreadable: {}", credentials.error().message);
  return std::nullopt;
}

void PreferencesRpcStore::SaveLoginCred(const records::LoginReqModel& credentials) {
  Report(PreferenceManager::SaveLoginCred(credentials), "credentials");
}

void PreferencesRpcStore::SetTableInfo(const records::TableInfoModel& table) {
  Report(PreferenceManager::SetTableInfo(records::WriteMessage(table)), "table");
}

records::AppType PreferencesRpcStore::GetAppType() { return PreferenceManager::GetAppType(); }

// The JSON is handed on as text without being parsed here, whereas the contact, profile and table
// setters encode their models with WriteMessage first.
void PreferencesRpcStore::SetBannerData(const std::string& json) {
  Report(PreferenceManager::SetBannerData(json), "banners");
}

void PreferencesRpcStore::SetAdData(const std::string& json) {
  Report(PreferenceManager::SetAdData(json), "advertisement");
}

void PreferencesRpcStore::SetGiftList(const std::string& json) {
  Report(PreferenceManager::SetGiftList(json), "gift list");
}

}  // namespace ludo::app
