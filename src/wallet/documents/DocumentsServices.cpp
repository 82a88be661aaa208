/*
 * Connects the documents, history and gift screens to the running game, filling in the services as
 * pointers and small callbacks.
 */
#include "wallet/documents/DocumentsServices.h"

#include "base/Log.h"
#include "engine/MainLoop.h"
#include "platform/AppExtensions.h"
#include "platform/Platform.h"
#include "shell/PreferenceManager.h"
#include "shell/app/ApplicationManager.h"

namespace ludo::wallet {

DocumentsServices DocumentsServicesFor(app::AppContext& app) {
  DocumentsServices s;
  static_cast<shell::DialogCalls&>(s) = shell::DialogCalls::OfApp();
  // The pointer is copied now, so a controller set later is not seen by these services.
  s.rpc = network::RpcController::Instance;
  s.input = app.main_loop != nullptr ? &app.main_loop->input() : nullptr;
  s.show_picture = [](const std::string& url, engine::Image& image) {
    // The manager is looked up at each call; without one the image is left as it is.
    if (auto* manager = shell::ApplicationManager::Instance) manager->GetImageFromURL(url, &image);
  };
  s.pick_image = [&app](std::function<void(std::optional<std::string>)> done) {
    if (app.platform.image_picker) return app.platform.image_picker->Pick(std::move(done));
    log::Warn("documents: this device has no image picker");
    // Answers just as a cancelled pick does, so the caller is not left waiting.
    done(std::nullopt);
  };
  s.profile = [] {
    auto profile = shell::PreferenceManager::GetUserProfile();
    if (!profile) log::Warn("documents: the stored profile is unreadable: {}", profile.error().message);
    // An unreadable profile and a missing one both become an empty record; only the first is
    // logged.
    return profile && *profile ? **profile : records::UserProfileModel{};
  };
  return s;
}

}  // namespace ludo::wallet
