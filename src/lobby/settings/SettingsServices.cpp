/*
 * Binds the settings screens' services to the running application. ForApp copies the shared dialog
 * calls, takes the procedure controller and the loop's scheduler and input as plain pointers, and
 * wraps scene loading, offline mode and pictures in lambdas that look up their target when called.
 */
#include "lobby/settings/SettingsServices.h"

#include "base/Log.h"
#include "engine/MainLoop.h"
#include "platform/AppExtensions.h"
#include "shell/app/ApplicationManager.h"

namespace ludo::lobby::settings {

SettingsServices ForApp(app::AppContext& app) {
  SettingsServices s;
  static_cast<shell::DialogCalls&>(s) = shell::DialogCalls::OfApp();
  // Read once, here: a controller created later is not picked up, unlike the managers below, which
  // are looked up on each call.
  s.rpc = network::RpcController::Instance;
  s.scheduler = app.main_loop != nullptr ? &app.main_loop->scheduler() : nullptr;
  s.input = app.main_loop != nullptr ? &app.main_loop->input() : nullptr;
  // Holds the context by reference, so it must outlive every copy of these services.
  s.load_scene = [&app](const std::string& name) {
    if (!app.load_scene || !app.load_scene(name)) log::Warn("game settings: no scene '{}'", name);
  };
  s.set_offline_mode = [](bool offline) {
    // The application's flag tells the connection too, so it stops reconnecting meanwhile.
    if (auto* manager = shell::ApplicationManager::Instance) return manager->SetOfflineMode(offline);
    if (auto* server = network::ServerManager::Instance) server->SetIsOfflineMode(offline);
  };
  s.show_picture = [](const std::string& url, engine::Image& image) {
    if (auto* manager = shell::ApplicationManager::Instance) manager->GetImageFromURL(url, &image);
  };
  return s;
}

}  // namespace ludo::lobby::settings
