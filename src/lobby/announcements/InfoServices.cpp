/*
 * Fills a set of callable services from the running app for the announcement screens. Parts the
 * app lacks are left null or unset, or get a function that copes without them, so screens can be
 * built on a partly equipped platform. The stored user and address are read anew at each call.
 */
#include "lobby/announcements/InfoServices.h"

#include "base/Log.h"
#include "base/Unicode.h"
#include "engine/MainLoop.h"
#include "network/RpcController.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"

namespace ludo::lobby::announcements {

float InfoServices::Measure(const std::string& text, const engine::TextStyle& style) const {
  // The estimate applies only without a measurer: ten characters at size 40 come to 0.55 * 40 * 10
  // = 220.
  if (measure) return measure(text, style);
  // Roughly half an em per character, as a reader counts them.
  return 0.55f * style.size * static_cast<float>(unicode::CharacterCount(text));
}

InfoServices ForApp(app::AppContext& app) {
  InfoServices s;
  // Assigns only the inherited dialog calls; the members added by InfoServices are set one by one
  // below.
  static_cast<shell::DialogCalls&>(s) = shell::DialogCalls::OfApp();
  s.rpc = network::RpcController::Instance;
  s.scheduler = app.main_loop != nullptr ? &app.main_loop->scheduler() : nullptr;
  s.input = app.main_loop != nullptr ? &app.main_loop->input() : nullptr;
  s.show_picture = [](const std::string& url, engine::Image& image, std::function<void()> done) {
    if (auto* manager = shell::ApplicationManager::Instance) return manager->GetImageFromURL(url, &image, std::move(done));
    // With no manager there is no picture to wait for, so the caller is told at once and can hide
    // its loading sign.
    if (done) done();
  };
  // Held as a plain pointer, so the platform's browser must outlive the services made here.
  platform::Browser* browser = app.platform.browser.get();
  s.open_url = [browser](const std::string& url) {
    if (browser == nullptr) return log::Warn("announcements: no browser to open an address with");
    if (auto opened = browser->OpenUrl(url); !opened) log::Warn("announcements: the address did not open: {}", opened.error().message);
  };
  s.user_id = [] {
    auto profile = shell::PreferenceManager::GetUserProfile();
    return profile && *profile ? (*profile)->UserId.value_or("") : std::string();
  };
  s.base_url = [] {
    auto contact = shell::PreferenceManager::GetContactUsData();
    return contact ? contact->BaseUrl.value_or("") : std::string();
  };
  if (platform::Window* window = app.platform.window.get()) {
    s.measure = [window](const std::string& text, const engine::TextStyle& style) {
      return window->Text().Measure(text, style, 0).x;
    };
  }
  return s;
}

}  // namespace ludo::lobby::announcements
