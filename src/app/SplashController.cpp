/*
 * Runs start-up as a chain of callbacks: maintenance check, version rules, connection, stored
 * login, then a scene change. Each step asks the StartupWorld for something and hands it the next
 * step to call. Two shared values decide whether a late answer still counts: alive_, which expires
 * with the controller, and run_, which goes up with every new check. An internet or reconnect
 * event starts the chain again from the top.
 */
#include "app/SplashController.h"

#include "base/Log.h"
#include "base/VersionNumber.h"
#include "network/SignalRConnection.h"
#include "shell/localization/Tr.h"

namespace ludo::app {

namespace {

// `a` is newer than `b`; false when either is no version number (an empty field sets no bound).
bool Newer(const std::string& a, const std::string& b) {
  auto order = CompareVersions(a, b);
  return order && *order == std::strong_ordering::greater;
}

// Not the negation of Newer: when either text is no version number both are false, so an empty
// bound never holds a version back.
bool AtMost(const std::string& a, const std::string& b) {
  auto order = CompareVersions(a, b);
  return order && *order != std::strong_ordering::greater;
}

std::string Or(const records::Text& text) { return text.value_or(""); }

}  // namespace

SplashController::SplashController(StartupWorld& world, std::string app_version)
    : world_(world), app_version_(std::move(app_version)) {
  internet_ = network::SignalRConnection::InternetStateChange.Subscribe([this](network::InternetState state) {
    if (state == network::InternetState::Disconnect) return world_.ShowLoader(shell::Tr("connection.connecting"));
    CheckForMaintenance();
  });
  reconnected_ = network::SignalRConnection::ReconnectedToServer.Subscribe([this] { CheckForMaintenance(); });
}

SplashController::~SplashController() = default;

void SplashController::InitDialog() {
  if (world_.HasInternet()) CheckForMaintenance();
}

// Ties the step to the value of run_ at the moment of wrapping: a step wrapped in run 1 does
// nothing once run_ is 2. The alive test must come first, because run_ is read through this.
std::function<void()> SplashController::InThisRun(std::function<void()> step) {
  return [this, alive = std::weak_ptr<bool>(alive_), run = run_, step = std::move(step)] {
    if (!alive.expired() && run == run_) step();
  };
}

void SplashController::CheckForMaintenance() {
  // Raised before the steps below are wrapped, so they carry the new number and those of earlier
  // runs fall silent.
  ++run_;
  // InThisRun takes a step without arguments, so the model travels in this shared slot, filled
  // just before answered() reads it.
  auto answer = std::make_shared<std::optional<network::MaintenanceUpdateModel>>();
  auto answered = InThisRun([this, answer] { Answered(*answer); });
  world_.CheckMaintenance(
      [answer, answered](const std::optional<network::MaintenanceUpdateModel>& model) {
        *answer = model;
        answered();
      },
      [](const std::string& error) {
        // The next internet or reconnect event asks again.
        log::Warn("start-up: the maintenance check failed: {}", error);
      });
}

void SplashController::Answered(const std::optional<network::MaintenanceUpdateModel>& answer) {
  if (!answer) {
    log::Info("start-up: the web server sent no maintenance or version data");
    return Connect();
  }
  MaintenanceOk(*answer);
}

std::string SplashController::UpdatedVersion(const network::UpdateModel& update) const {
  switch (world_.Platform()) {
    case platform::VersionPlatform::Android:
      return Or(update.UpdatedAndroidAppVersion);
    case platform::VersionPlatform::IOS:
      return Or(update.UpdatedIOSAppVersion);
    case platform::VersionPlatform::Other:
      break;
  }
  return "";
}

void SplashController::MaintenanceOk(const network::MaintenanceUpdateModel& answer) {
  const network::UpdateModel& versions = answer.ActiveAppVersion;
  // An app at 1.3 with a BlockVersion of 1.2 stops here, with neither dialog nor connection; equal
  // versions go on.
  if (Newer(app_version_, Or(versions.BlockVersion))) {
    log::Warn("start-up: version {} is above the served versions (up to {})", app_version_,
              Or(versions.BlockVersion));
    return;
  }
  if (answer.MaintenanceModel) {
    const network::MaintenanceModel& maintenance = *answer.MaintenanceModel;
    // With a forced maintenance and an updated version of 2.0, app version 2.0 is held and 2.1 may
    // connect. On platform Other the bound is empty, so the app is not held.
    const bool blocks_this_version = maintenance.IsForefull && AtMost(app_version_, UpdatedVersion(versions));
    world_.ShowInfo(shell::Tr("startup.maintenance"), Or(maintenance.Msg), shell::Tr("dialogs.ok"), InThisRun([this, blocks_this_version] {
                      if (blocks_this_version) return CheckForMaintenance();
                      Connect();
                    }));
    return;
  }
  CheckForUpdate(versions);
}

void SplashController::CheckForUpdate(const network::UpdateModel& update) {
  if (!Newer(Or(update.UpdatedAndroidAppVersion), app_version_)) return Connect();
  world_.HideConfirmation();
  if (world_.Platform() != platform::VersionPlatform::Android) return Connect();
  if (world_.InstallerId() != kStoreInstallerId) return world_.OpenSelfUpdate(update);
  // Copied, since the button may be pressed after the answer that update refers into is gone.
  const std::string store_page = Or(update.AndroidAppStoreLink);
  world_.ShowInfo(shell::Tr("startup.alert"), shell::Tr("startup.newer_version"), shell::Tr("startup.update"),
                  InThisRun([this, store_page] {
                    world_.OpenStorePage(store_page);
                    world_.Quit();
                  }));
}

void SplashController::Connect() {
  auto failed = InThisRun([this] { world_.ShowToast(shell::Tr("startup.no_server")); });
  world_.Connect(InThisRun([this] { ValidateLogin(); }), [failed](const std::string& error) {
    log::Warn("{} not connected to the game server: {}", log::Colored("NET", "cyan"), error);
    failed();
  });
}

void SplashController::ValidateLogin() {
  const auto credentials = world_.StoredCredentials();
  world_.ShowLoader(shell::Tr("splash.loading"));
  world_.RequestContactData();
  if (!credentials) {
    world_.SignOutGoogle();
    return world_.LoadScene(kLoginScene);
  }
  // Guarded by life alone, not by run_: a login already sent still changes the scene when a newer
  // check has begun meanwhile.
  auto alive = std::weak_ptr<bool>(alive_);
  world_.Login(
      *credentials,
      [this, alive] {
        if (!alive.expired()) world_.LoadScene(kLobbyScene);
      },
      [this, alive] {
        if (!alive.expired()) world_.LoadScene(kLoginScene);
      });
}

}  // namespace ludo::app
