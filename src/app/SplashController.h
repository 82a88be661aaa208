#pragma once
// Start-up on the splash: the maintenance and version check on the web server, the self-update
// or the store's update page when the app is too old, the connection to the game server, then
// the login with the stored credentials ("_Lobby") or the login screen ("_Login").
//
// The check reruns whenever the internet returns or the connection is reopened, as long as the
// splash is shown; a newer run makes the answers of older ones void.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "network/WebRecords.h"
#include "platform/Device.h"
#include "records/UserRecords.h"

namespace ludo::app {

inline constexpr const char* kLoginScene = "_Login";
inline constexpr const char* kLobbyScene = "_Lobby";
// The store whose installations are updated by the store itself.
inline constexpr const char* kStoreInstallerId = "com.android.vending";

// What start-up asks of the rest of the game; the running game wires the real parts in
// (app/StartupWorld), tests a journal.
class StartupWorld {
 public:
  virtual ~StartupWorld() = default;
  virtual bool HasInternet() = 0;
  virtual platform::VersionPlatform Platform() = 0;
  virtual std::string InstallerId() = 0;
  // The web server's answer; nothing when it sent no data. `failed` on a transport error.
  virtual void CheckMaintenance(
      std::function<void(const std::optional<network::MaintenanceUpdateModel>&)> answered,
      std::function<void(const std::string& error)> failed) = 0;
  virtual void Connect(std::function<void()> connected,
                       std::function<void(const std::string& error)> failed) = 0;
  virtual std::optional<records::LoginReqModel> StoredCredentials() = 0;
  virtual void RequestContactData() = 0;
  // `refused` after the server's message has been shown.
  virtual void Login(const records::LoginReqModel& credentials, std::function<void()> logged_in,
                     std::function<void()> refused) = 0;
  // Nobody is logged in: the Google account of an earlier session is signed out too.
  virtual void SignOutGoogle() = 0;
  virtual void ShowLoader(const std::string& status) = 0;
  virtual void HideConfirmation() = 0;
  virtual void ShowInfo(const std::string& title, const std::string& message, const std::string& button,
                        std::function<void()> on_button) = 0;
  virtual void ShowToast(const std::string& text) = 0;
  virtual void OpenSelfUpdate(const network::UpdateModel& update) = 0;
  virtual void OpenStorePage(const std::string& url) = 0;
  virtual void Quit() = 0;
  virtual void LoadScene(const std::string& name) = 0;
};

class SplashController {
 public:
  // Listens to the connection's internet and reconnect events while it lives.
  SplashController(StartupWorld& world, std::string app_version);
  ~SplashController();
  SplashController(const SplashController&) = delete;
  SplashController& operator=(const SplashController&) = delete;

  // The splash is up: check at once when there is internet, else wait for it.
  void InitDialog();

 private:
  void CheckForMaintenance();
  void Answered(const std::optional<network::MaintenanceUpdateModel>& answer);
  void MaintenanceOk(const network::MaintenanceUpdateModel& answer);
  void CheckForUpdate(const network::UpdateModel& update);
  void Connect();
  void ValidateLogin();
  // The server's newest version for this platform ("" where there is none).
  std::string UpdatedVersion(const network::UpdateModel& update) const;
  // Runs `step` only while the splash lives and no newer check has started.
  std::function<void()> InThisRun(std::function<void()> step);

  StartupWorld& world_;
  std::string app_version_;
  unsigned run_ = 0;
  engine::Subscription internet_, reconnected_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::app
