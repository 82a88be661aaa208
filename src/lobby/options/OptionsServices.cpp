/*
 * Fills the bundle of services the options screens use from the running game. Most entries are
 * small closures holding a pointer into the app context, so the context must outlive every copy of
 * the bundle. The platform's parts are looked up at each call, and a missing one gives a fallback
 * result or a log line instead of a failure.
 */
#include "lobby/options/OptionsServices.h"

#include "base/Log.h"
#include "engine/MainLoop.h"
#include "lobby/ShareInvitation.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"
#include "shell/localization/LocalizationManager.h"

namespace ludo::lobby::options {

// open_screen stays empty here; the profile's registration adds it, as only that one builds the
// wallet's screens.
OptionsServices ForApp(app::AppContext& app) {
  OptionsServices s;
  s.common = settings::ForApp(app);
  s.account = account::ForApp(app);
  s.loop = app.main_loop;
  s.layouts = app.layouts;
  platform::Platform* platform = &app.platform;
  // Without a device to ask, the game counts as online, so the screens do not refuse work for lack
  // of an answer.
  s.internet = [platform] { return platform->device == nullptr || platform->device->InternetReachable(); };
  s.open_page = [platform](const std::string& url, const std::string& title) {
    if (platform->web_view == nullptr) return log::Warn("options: no page view on this device");
    if (auto opened = platform->web_view->Open(url, title, {}); !opened)
      log::Warn("options: the page '{}' did not open: {}", title, opened.error().message);
  };
  s.share = [platform](const std::string& text, const std::string& png) {
    // False covers a missing share sheet and a failed share alike; only the failure is logged.
    if (platform->share == nullptr) return false;
    auto shared = platform->share->Share(text, png);
    if (!shared) log::Warn("options: sharing failed: {}", shared.error().message);
    return static_cast<bool>(shared);
  };
  s.pick_image = [platform](std::function<void(std::optional<std::string>)> done) {
    if (platform->image_picker == nullptr) {
      log::Warn("options: no image picker on this device");
      // The callback still runs, at once and with nothing, so the caller sees the same result as a
      // cancelled pick and is not left waiting.
      return done(std::nullopt);
    }
    platform->image_picker->Pick(std::move(done));
  };
  s.sign_out_google = app.sign_out_google;
  engine::MainLoop* loop = app.main_loop;
  s.change_language = [loop](int language) {
    auto* languages = shell::LocalizationManager::Instance;
    if (languages == nullptr || loop == nullptr) return false;
    // Every layer at once (the scene, its dialogs, the toast); the choice is kept for later runs.
    if (auto changed = languages->ChangeLanguage(language, loop->stage()); !changed) {
      log::Warn("options: the language {} is not there: {}", language, changed.error().message);
      return false;
    }
    return true;
  };
  s.current_language = [] {
    auto* languages = shell::LocalizationManager::Instance;
    // English stands in while there is no localization manager.
    return languages != nullptr ? languages->CurrentLanguageID() : shell::LocalizationManager::kEnglish;
  };
  app::AppContext* context = &app;
  s.share_invitation = [context] { ShareInvitation(*context); };
  return s;
}

}  // namespace ludo::lobby::options
