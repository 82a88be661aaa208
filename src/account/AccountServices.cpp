/*
 * Builds the table of calls through which the account screens reach the running game. ForApp
 * copies the dialog calls, takes the server and procedure pointers as they are at that moment, and
 * wraps device, browser and scene access in small functions. Those functions refer to the app and
 * its platform instead of copying them, so both must outlive the returned table.
 */
#include "account/AccountServices.h"

#include "account/google/GoogleLogin.h"

#include "base/Log.h"
#include "base/Strings.h"
#include "base/Version.h"
#include "engine/MainLoop.h"
#include "engine/SceneManager.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::account {

// An empty address is logged and dropped here, before the browser seam sees it.
void AccountServices::OpenUrl(const std::string& url) const {
  if (url.empty()) {
    log::Warn("account: no address to open");
    return;
  }
  if (open_url) open_url(url);
}

std::string Trimmed(const std::string& text) { return strings::Trim(text); }

AccountServices ForApp(app::AppContext& app) {
  AccountServices s;
  // Assigns through the base class, so just the inherited dialog calls are filled and the other
  // members keep their defaults.
  static_cast<shell::DialogCalls&>(s) = shell::DialogCalls::OfApp();
  s.server = network::ServerManager::Instance;
  s.rpc = network::RpcController::Instance;
  s.scheduler = app.main_loop != nullptr ? &app.main_loop->scheduler() : nullptr;
  platform::Platform& platform = app.platform;
  // With no device module the network counts as reachable, so its absence does not block a login.
  s.internet = [&platform] { return platform.device == nullptr || platform.device->InternetReachable(); };
  s.device_id = [&platform] { return platform.device != nullptr ? platform.device->Info().device_id : std::string(); };
  s.app_version = kVersion;
  // The dialog manager is looked up when a question is asked, not now. If there is none, the
  // question is dropped and neither of its callbacks runs.
  s.confirm = [](Question q) {
    if (auto* dialogs = shell::ApplicationDialogManager::Instance)
      dialogs->ShowConfirmationDialog(q.title, q.message, q.confirm, q.cancel, std::move(q.on_confirm),
                                      std::move(q.on_cancel));
  };
  s.inform = [](const std::string& title, const std::string& message, const std::string& button) {
    if (auto* dialogs = shell::ApplicationDialogManager::Instance)
      dialogs->ShowInfoDialog(title, message, button, nullptr);
  };
  s.open_url = [&platform](const std::string& url) {
    if (platform.browser == nullptr) return;
    if (auto opened = platform.browser->OpenUrl(url); !opened)
      log::Warn("account: cannot open {}: {}", url, opened.error().message);
  };
  s.load_scene = [&app](const std::string& name) {
    if (app.load_scene && !app.load_scene(name)) log::Warn("account: no scene '{}'", name);
  };
  s.set_offline_mode = [](bool offline) {
    if (auto* server = network::ServerManager::Instance) server->SetIsOfflineMode(offline);
  };
  s.is_offline_mode = [] {
    auto* server = network::ServerManager::Instance;
    return server != nullptr && server->IsOfflineMode();
  };
  // Google sign-in only where a plug-in is set up; the registration screen hides its button otherwise.
  if (GoogleLogin::IsAvailable()) {
    // Copies the toast call, because `s` is a local that is gone by the time the sign-in answers.
    s.google_sign_in = [toast = s.toast](GoogleAccountDone done) {
      GoogleLogin::login([done](const User& user) { done(user.displayName, user.email); },
                         [toast](const std::string& why) { toast(why); });
    };
  }
  return s;
}

}  // namespace ludo::account
