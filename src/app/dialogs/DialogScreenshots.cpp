// `ludo --screenshot FILE --dialog NAME`: each common dialog opened with sample texts, its opening
// animation finished, so the picture shows it as the player sees it.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/dialogs/ShellSetup.h"
#include "base/Version.h"
#include "engine/LayoutLoader.h"
#include "engine/SceneManager.h"
#include "shell/dialogs/DialogAutoUpdateController.h"
#include "platform/AppExtensions.h"
#include "shell/dialogs/AnimationController.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"

namespace ludo::app {
namespace {

using shell::ApplicationDialogManager;
using shell::Tr;

// Wraps an opener into a hook that checks the shell services are up, opens the dialog on the
// shared manager, then advances the app by `settle` so the opening animation has played out. An
// app without `advance` gets the dialog as first drawn. `open` is moved into the returned hook, so
// each registration below owns its own opener.
ScreenshotHook Dialog(std::function<void(ApplicationDialogManager&)> open, double settle = 0.6) {
  return [open = std::move(open), settle](AppContext& app) {
    EnsureShellServices(app);
    open(*ApplicationDialogManager::Instance);
    if (app.advance) app.advance(settle);
  };
}

// The registrations are namespace-scope constants, built before main runs and before any language
// is loaded. The Tr calls therefore have to stay inside the lambda, where they run only when the
// hook does.
const ScreenshotHookRegistration kLoader{
    "Loader", Dialog([](ApplicationDialogManager& d) { d.ShowLoader(Tr("connection.connecting")); })};

const ScreenshotHookRegistration kDataLoader{"DataLoader", Dialog([](ApplicationDialogManager& d) { d.ShowDataLoader(); })};

// The null argument stands where a button callback would go, since nobody presses the button in a
// picture.
const ScreenshotHookRegistration kInfo{"Info", Dialog([](ApplicationDialogManager& d) {
                                         d.ShowInfoDialog(Tr("dialogs.no_internet"),
                                                          Tr("dialogs.check_connection"), Tr("dialogs.retry"),
                                                          nullptr, "network_icon");
                                       })};

const ScreenshotHookRegistration kInfoOops{"InfoOops", Dialog([](ApplicationDialogManager& d) {
                                             d.ShowInfoDialog(Tr("dialogs.oops"),
                                                              Tr("dialogs.something_wrong"), Tr("dialogs.ok"),
                                                              nullptr, "oops_icon");
                                           })};

// Same dialog call as the two above with another icon and a longer message, so the three pictures
// differ only in their content.
const ScreenshotHookRegistration kInfoDisconnect{
    "InfoDisconnect", Dialog([](ApplicationDialogManager& d) {
      d.ShowInfoDialog(Tr("dialogs.server_disconnected_title"), Tr("dialogs.server_disconnected"),
                       Tr("connection.reconnect"), nullptr, "disconnect_icon");
    })};

const ScreenshotHookRegistration kConfirmation{"Confirmation", Dialog([](ApplicationDialogManager& d) {
                                                 d.ShowConfirmationDialog(
                                                     Tr("dialogs.logout_title"), Tr("dialogs.logout_message"),
                                                     Tr("dialogs.yes"), Tr("dialogs.no"), nullptr, nullptr);
                                               })};

const ScreenshotHookRegistration kExit{"ExitGame", Dialog([](ApplicationDialogManager& d) { d.ShowExitGameDialog(); })};

// The offer is filled by hand, so the picture needs no server answer. The link uses the reserved
// .invalid domain, which never resolves.
const ScreenshotHookRegistration kUpdate{
    "Update", Dialog([](ApplicationDialogManager& d) {
      shell::UpdateOffer offer;
      offer.AndroidAppLink = "https://example.invalid/ludo-vemba.apk";
      offer.UpdatedAndroidAppVersion = "1.4.0";
      d.ShowUpdateDialog(offer, nullptr);
    })};

// The self-update partway through its download, from a source that stops at 62 %.
class HalfwaySource final : public shell::PackageSource {
 public:
  // Reports 0.62 once and never calls Done, so the dialog is left in the middle of a download. The
  // address and the target path are ignored: nothing is fetched or written here.
  void Fetch(const std::string&, const std::filesystem::path&, Progress progress, Done) override {
    if (progress) progress(0.62);
  }
  // Nothing keeps running after Fetch returns, so there is nothing to stop.
  void Cancel() override {}
};

// Does not go through Dialog(), because this controller is built directly on the current scene
// instead of being opened by the dialog manager. It repeats the same steps by hand: check the
// services, open, advance.
const ScreenshotHookRegistration kAutoUpdate{"AutoUpdate", [](AppContext& app) {
  EnsureShellServices(app);
  engine::Scene* scene = app.scene_manager ? app.scene_manager->Current() : nullptr;
  // Without a scene or layouts the hook returns with no dialog opened, whereas a layout that fails
  // to load throws below.
  if (scene == nullptr || app.layouts == nullptr) return;
  auto root = app.layouts->Load(shell::DialogAutoUpdateController::kLayout);
  if (!root) throw std::runtime_error(root.error().message);
  // Made in the scene before the dialog, because the services hand the controller a plain pointer
  // to it.
  auto& source = scene->Make<HalfwaySource>();
  shell::AutoUpdateServices services;
  services.source = &source;
  services.app_version = kVersion;
  services.package_file = std::filesystem::temp_directory_path() / "ludo-screenshot" / "Pelmora.apk";
  auto& dialog = scene->Make<shell::DialogAutoUpdateController>(std::move(root).value(),
                                                                 scene->Root(engine::Layer::Modal), services);
  shell::UpdateOffer offer;
  offer.UpdatedAndroidAppVersion = "2.4";
  dialog.InitDialog(offer);
  // The same 0.6 as the default settle of Dialog().
  if (app.advance) app.advance(0.6);
}};

// Settles for 1.0 instead of the default 0.6.
const ScreenshotHookRegistration kToast{
    "Toast", Dialog([](ApplicationDialogManager& d) { d.ShowToast(Tr("dialogs.low_balance")); }, 1.0)};

}  // namespace
}  // namespace ludo::app
