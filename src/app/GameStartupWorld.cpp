/*
 * Carries out the steps that start-up asks for by passing them to the online services, the
 * dialogs, the preferences and the platform. Answers from the server come back later through the
 * callbacks given with each request. The object's own state is small: the self-update dialog, the
 * time start-up began and a flag that tells late connection callbacks whether it still exists.
 * Where a platform part such as the device, browser or window is absent, the step gives a neutral
 * answer or does nothing.
 */
#include "app/GameStartupWorld.h"

#include "app/OnlineServices.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Version.h"
#include "engine/LayoutLoader.h"
#include "engine/SceneManager.h"
#include "network/RpcController.h"
#include "network/ServerManager.h"
#include "platform/Platform.h"
#include "shell/dialogs/ApplicationDialogManager.h"

namespace ludo::app {

// The scene, context and online services are held by reference and must outlive this object. `ui_`
// copies the scene manager pointer now, so one set in the context later would not be seen.
GameStartupWorld::GameStartupWorld(engine::Scene& scene, AppContext& app, OnlineServices& online)
    : scene_(scene),
      app_(app),
      online_(online),
      ui_(app.scene_manager),
      packages_(online.Http(), online.Endpoint().hub_address) {}

// `alive_` is declared last and so is destroyed first: Connect's callbacks count as expired before
// the dialog and the other members go.
GameStartupWorld::~GameStartupWorld() = default;

// A platform without a device counts as offline.
bool GameStartupWorld::HasInternet() {
  return app_.platform.device && app_.platform.device->InternetReachable();
}

platform::VersionPlatform GameStartupWorld::Platform() {
  return app_.platform.device ? app_.platform.device->ForVersionChecks() : platform::VersionPlatform::Other;
}

std::string GameStartupWorld::InstallerId() {
  return app_.platform.device ? app_.platform.device->InstallerId() : std::string();
}

// The general response is dropped and only the maintenance model goes on. An empty model is still
// an answer and reaches `answered`, not `failed`.
void GameStartupWorld::CheckMaintenance(
    std::function<void(const std::optional<network::MaintenanceUpdateModel>&)> answered,
    std::function<void(const std::string& error)> failed) {
  online_.Rpc().CheckForMaintenanceAndUpdateApi(
      [answered = std::move(answered)](const records::RpcResponseModel&,
                                       const std::optional<network::MaintenanceUpdateModel>& model) {
        if (answered) answered(model);
      },
      std::move(failed));
}

void GameStartupWorld::Connect(std::function<void()> connected,
                               std::function<void(const std::string& error)> failed) {
  network::ServerManager& server = online_.Manager();
  // The connection keeps the callbacks after the splash has gone; they check it is still there.
  std::weak_ptr<bool> alive = alive_;
  // The lambdas hold a weak pointer, since a shared one would keep the flag alive and defeat the
  // test. The test has to come before any use of `this`, whose start time and services are read
  // for the log line.
  server.Connect(
      [this, alive, connected = std::move(connected)] {
        if (alive.expired()) return;
        // Measured from this object's construction on the steady clock, so a change of the system
        // time does not distort it; 1.25 s is logged as "1.250 s".
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - started_;
        log::Info("{} connected to the game server at {} ({:.3f} s after start-up began)",
                  log::Colored("NET", "cyan"), online_.Manager().HubAddress(), since.count());
        if (connected) connected();
      },
      [alive, failed = std::move(failed)](const std::string& error) {
        if (!alive.expired() && failed) failed(error);
      });
}

std::optional<records::LoginReqModel> GameStartupWorld::StoredCredentials() { return store_.GetLoginCred(); }

void GameStartupWorld::RequestContactData() { online_.Rpc().GetContactUsData(kVersion, "Android"); }

// The profile in the answer is not passed on; `logged_in` only signals success.
void GameStartupWorld::Login(const records::LoginReqModel& credentials, std::function<void()> logged_in,
                             std::function<void()> refused) {
  online_.Rpc().LoginUser(
      credentials,
      [logged_in = std::move(logged_in)](const records::UserProfileModel&) {
        if (logged_in) logged_in();
      },
      std::move(refused));
}

void GameStartupWorld::SignOutGoogle() {
  if (app_.sign_out_google) app_.sign_out_google();
}

void GameStartupWorld::ShowLoader(const std::string& status) { ui_.ShowLoader(status); }

void GameStartupWorld::HideConfirmation() {
  if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->HideConfirmationDialog();
}

void GameStartupWorld::ShowInfo(const std::string& title, const std::string& message,
                                const std::string& button, std::function<void()> on_button) {
  ui_.ShowInfoDialog(title, message, button, "", std::move(on_button));
}

void GameStartupWorld::ShowToast(const std::string& text) { ui_.ShowToast(text); }

void GameStartupWorld::OpenSelfUpdate(const network::UpdateModel& update) {
  // The dialog is built once and reused by later calls. If its layout fails to load the pointer
  // stays null, so the next call tries again.
  if (!dialog_auto_update_) {
    if (app_.layouts == nullptr) return log::Warn("start-up: no layouts for the self-update dialog");
    auto root = app_.layouts->Load(shell::DialogAutoUpdateController::kLayout);
    if (!root) return log::Error("start-up: the self-update dialog: {}", root.error().message);
    // The services point back at `packages_` and `this`. That holds because this object owns the
    // dialog, and `packages_` is declared before it and so is destroyed after it.
    shell::AutoUpdateServices services;
    services.source = &packages_;
    services.app_version = kVersion;
    services.package_file = paths::DataDir() / "data" / shell::DialogAutoUpdateController::kPackageName;
    services.hide_loader = [this] { ui_.HideLoader(); };
    services.quit = [this] { Quit(); };
    platform::PackageInstaller* installer = app_.platform.installer.get();
    // A missing installer becomes an ordinary failure that the dialog receives when it tries to
    // install, so the dialog can be opened on such systems too.
    services.install = [installer](const std::string& file) -> Result<void> {
      if (installer == nullptr) return Fail("no package installer on this system");
      return installer->Install(file);
    };
    dialog_auto_update_ = std::make_unique<shell::DialogAutoUpdateController>(
        std::move(root).value(), scene_.Root(engine::Layer::Modal), std::move(services));
  }
  // Runs on every call, so a reused dialog gets the offer of the current update.
  dialog_auto_update_->InitDialog(shell::UpdateOffer::From(update));
}

void GameStartupWorld::OpenStorePage(const std::string& url) {
  if (!app_.platform.browser) return;
  if (auto opened = app_.platform.browser->OpenUrl(url); !opened)
    log::Warn("start-up: the store page did not open: {}", opened.error().message);
}

// Asks the window to close instead of ending the process here; without a window the call does
// nothing.
void GameStartupWorld::Quit() {
  if (app_.platform.window) app_.platform.window->RequestClose();
}

void GameStartupWorld::LoadScene(const std::string& name) { ui_.LoadScene(name); }

}  // namespace ludo::app
